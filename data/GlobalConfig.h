#pragma once
// Copies the settings that many windows read from Config into the globals of
// GlobalVar.h. Missing keys are inserted with their defaults. Database and
// conversion errors reach the caller. Stored passwords are opened with
// secretKey, the installation's key (SecretKeyStore.h).

#include <QByteArray>

class Db;
class QSettings;

void LoadGlobalConfig(Db &db, QSettings &ini, const QByteArray &secretKey);
