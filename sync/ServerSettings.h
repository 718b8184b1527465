#pragma once
// Where the program finds the online-query server. The settings are those of
// the data module (ApplyRuntimeConfig fills NetDBIP, NetDBName, NetDBID and
// NetDBPwd): the shop's own server when "CheckBox_DuLiDB" is on ("IP",
// "LabeledEdit_DBName", "LabeledEdit_DBID", "LabeledEdit_DBPwd", the password
// stored protected), otherwise the public server of the program INI
// ("Config/PublicDBIP", "Config/PublicDBID", "Config/PublicDBPwd"). None has
// a value of its own: empty, no pass runs.
//
// The address is a host name, an IP address or a socket folder (starting
// with '/'), with the port after a ':' or, as the older program wrote it, a
// ',' ("192.168.1.5,5433"); without one the port is 5432.

#include "sync/RemoteServer.h"

// The settings from the address, database, login and password.
RemoteSettings ServerSettingsFrom(const QString &address, const QString &dbName, const QString &user,
                                  const QString &password);

// The same from the data module's globals (read on the main thread).
RemoteSettings OnlineQueryServerSettings();
