#pragma once
// Copies the settings that many windows read from Config into the globals of
// GlobalVar.h. Missing keys are inserted with their defaults. Database and
// conversion errors reach the caller.

class Db;
class QSettings;

void LoadGlobalConfig(Db &db, QSettings &ini);
