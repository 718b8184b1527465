#include "app/SyncThreadControl.h"

SyncThreadControl::SyncThreadControl() = default;

SyncThreadControl::~SyncThreadControl() { stopAndJoin(); }

bool SyncThreadControl::exists() const { return false; }

void SyncThreadControl::createSuspended() {}

void SyncThreadControl::run() {}

void SyncThreadControl::pause() {}

void SyncThreadControl::stopAndJoin() {}

void SyncThreadControl::requestReUpload() {}
