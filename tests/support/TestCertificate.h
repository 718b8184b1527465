#pragma once
// A throw-away TLS certificate for the servers the tests start on loopback:
// self-signed, for 127.0.0.1 and localhost, valid for a day, made once per
// test process. A client trusts it by naming caFile as its CA file.
//
//   const TestCertificate &tls = LoopbackCertificate();
//   socket->setLocalCertificate(QSslCertificate(tls.certificatePem));

#include <QByteArray>
#include <QString>

struct TestCertificate {
  QByteArray certificatePem;
  QByteArray privateKeyPem;
  QString caFile; // the certificate as a PEM file
};

const TestCertificate &LoopbackCertificate();
