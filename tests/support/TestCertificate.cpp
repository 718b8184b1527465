#include "tests/support/TestCertificate.h"

#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace {

// Adapts an OpenSSL free function into a unique_ptr deleter, so each key, certificate and BIO is
// released on every exit, including when check throws.
template <class T, void (*Free)(T *)> struct Freer {
  void operator()(T *p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;

void check(bool ok, const char *what) {
  if (!ok)
    throw std::runtime_error(std::string("test certificate: ") + what);
}

void addExtension(X509 *cert, int nid, const char *value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Issuer and subject are the same certificate, as for a self-signed one; with no config
  // database, each value string has to be complete in itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext && X509_add_ext(cert, ext, -1), "extension");
  X509_EXTENSION_free(ext);
}

template <class Write> QByteArray pem(Write write) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  check(bio && write(bio.get()), "PEM");
  char *data = nullptr;
  // data points into the BIO's own buffer, so the bytes are copied into the QByteArray before bio
  // frees it.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return QByteArray(data, size);
}

TestCertificate make() {
  KeyPtr key(EVP_EC_gen("prime256v1"));
  check(key != nullptr, "key");
  CertPtr cert(X509_new());
  // Version value 2 is X.509 v3, which the extensions added below need.
  check(cert && X509_set_version(cert.get(), 2), "version");
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  check(X509_set_pubkey(cert.get(), key.get()), "public key");
  X509_NAME *name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"),
                             -1, -1, 0);
  // Copying the subject into the issuer is what makes the certificate self-signed; it has to
  // happen before X509_sign.
  check(X509_set_issuer_name(cert.get(), name), "issuer");
  addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

  TestCertificate made;
  made.certificatePem = pem([&](BIO *bio) { return PEM_write_bio_X509(bio, cert.get()); });
  // No cipher and no password, so the key PEM is unencrypted.
  made.privateKeyPem = pem([&](BIO *bio) {
    return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  // Static, so the folder and the CA file in it live until the process ends; a local QTemporaryDir
  // would delete the file on return.
  static QTemporaryDir folder;
  made.caFile = folder.filePath(QStringLiteral("loopback-ca.pem"));
  QFile file(made.caFile);
  check(file.open(QIODevice::WriteOnly) && file.write(made.certificatePem) == made.certificatePem.size(),
        "CA file");
  return made;
}

} // namespace

const TestCertificate &LoopbackCertificate() {
  // A function-local static is initialised once, even with concurrent first calls; if make throws,
  // the next call tries again.
  static const TestCertificate certificate = make();
  return certificate;
}
