#pragma once
// Reads the settings that many windows read from Config (data/SettingKeys.h)
// and publishes them as the new settings snapshot (data/ShopSettings.h),
// keeping its runtime part. Missing keys are inserted with their defaults.
// Database and conversion errors reach the caller and publish nothing. Stored passwords are opened with
// secretKey, the installation's key (SecretKeyStore.h).

#include <QByteArray>

class Db;
class QSettings;

void LoadGlobalConfig(Db &db, QSettings &ini, const QByteArray &secretKey);
