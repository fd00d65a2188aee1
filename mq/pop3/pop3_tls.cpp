/*
 * Gives the POP3 server its TLS side: it loads or creates a certificate and key, keeps one shared
 * OpenSSL context built from them, and turns an accepted socket into an encrypted channel.
 * configure must have succeeded before startServer can do anything; available tells whether a
 * context is in place. startServer takes an SSL from the context under the mutex, runs the
 * handshake outside it and hands the SSL to the channel as a TlsTransport. From then on bytes pass
 * from the channel through that transport and OpenSSL to a small custom socket BIO.
 */
#include "mq/pop3/pop3_tls.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "mq/core/file_names.h"
#include "mq/pop3/pop3_limits.h"

namespace {

std::mutex gMutex;            // configure, reset, and taking the context
// Null while TLS is off. Each SSL holds its own reference, so replacing or freeing this one leaves
// running connections intact.
SSL_CTX* gContext = nullptr;
std::string gFingerprint;
// Made on first use with gMutex held, and kept across reset because BIOs of live connections still
// point to it.
BIO_METHOD* gSocketMethod = nullptr;

// A socket BIO that never raises SIGPIPE: a client that hangs up must not end mq.
int bioWrite(BIO* bio, const char* data, int length) {
  int fd = *static_cast<int*>(BIO_get_data(bio));
  // The flags stay clear after a time-out too, so OpenSSL reports a failure instead of asking for
  // the call to be repeated.
  BIO_clear_retry_flags(bio);
  for (;;) {
    ssize_t n = ::send(fd, data, size_t(length), MSG_NOSIGNAL);
    // Only an interrupted call is repeated. A short count goes back as it is, and OpenSSL sends
    // the rest itself.
    if (n >= 0 || errno != EINTR) return int(n);
  }
}

int bioRead(BIO* bio, char* buffer, int size) {
  int fd = *static_cast<int*>(BIO_get_data(bio));
  BIO_clear_retry_flags(bio);
  for (;;) {
    ssize_t n = ::recv(fd, buffer, size_t(size), 0);
    if (n >= 0 || errno != EINTR) return int(n);
  }
}

// The handshake flushes its BIO and fails unless told 1; nothing is buffered here, so there is
// nothing to do.
long bioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int bioCreate(BIO* bio) {
  // OpenSSL refuses to read or write through a BIO that is not marked as initialised.
  BIO_set_init(bio, 1);
  return 1;
}

int bioDestroy(BIO* bio) {
  // Frees only the heap copy of the descriptor number; the socket stays open for the channel to
  // close. The pointer is still null when startServer gives up early.
  delete static_cast<int*>(BIO_get_data(bio));
  BIO_set_data(bio, nullptr);
  return 1;
}

BIO_METHOD* socketMethod() {
  if (gSocketMethod) return gSocketMethod;
  BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "pop3 socket");
  if (!m) return nullptr;
  BIO_meth_set_write(m, bioWrite);
  BIO_meth_set_read(m, bioRead);
  BIO_meth_set_ctrl(m, bioControl);
  BIO_meth_set_create(m, bioCreate);
  BIO_meth_set_destroy(m, bioDestroy);
  // Stored only once every callback is set, so a later caller gets a complete method.
  gSocketMethod = m;
  return m;
}

// Owns the SSL and, through it, the BIO. The destructor still writes to the socket, so it has to
// run before the descriptor is closed.
class TlsTransport : public ChannelTransport {
 public:
  explicit TlsTransport(SSL* ssl) : ssl_(ssl) {}
  ~TlsTransport() override {
    SSL_shutdown(ssl_);   // close_notify, best effort
    SSL_free(ssl_);
  }
  ssize_t receive(void* buffer, size_t size) override {
    // The cap keeps the size within int; a caller asking for more gets a shorter read.
    int n = SSL_read(ssl_, buffer, int(size > kMaxTlsRecord ? kMaxTlsRecord : size));
    if (n > 0) return n;
    // 0 means the client closed TLS properly with close_notify. A time-out, an error or a bare TCP
    // close gives -1.
    return SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
  }
  ssize_t send(const void* data, size_t size) override {
    // At most one capped piece goes out per call, so the caller must continue from the returned
    // count.
    int n = SSL_write(ssl_, data, int(size > kMaxTlsRecord ? kMaxTlsRecord : size));
    return n > 0 ? n : -1;
  }
  // Bytes already decrypted sit inside the SSL, where polling the socket would not show them.
  bool pending() const override { return SSL_pending(ssl_) > 0; }

 private:
  SSL* ssl_;
};

struct Pem {
  std::string certPath;
  std::string keyPath;
};

FILE* createPrivateFile(const std::string& path) {
  // O_EXCL makes an existing path fail, and the mode is given at creation so the key is never
  // readable by others, even briefly.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w");
  if (!f) ::close(fd);
  return f;
}

// The certificate serves as both issuer and subject. "hash" is computed from its public key, so
// that must be set before. X509_add_ext stores a copy, hence the free on both outcomes.
bool addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  bool ok = ext && X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// A self-signed certificate for localhost and 127.0.0.1 on a new P-256 key.
X509* selfSigned(EVP_PKEY* key) {
  X509* cert = X509_new();
  unsigned char serial[16];
  BIGNUM* number = nullptr;
  bool ok = cert && RAND_bytes(serial, sizeof serial) == 1;
  serial[0] &= 0x7F;   // a positive serial number
  if (ok) number = BN_bin2bn(serial, sizeof serial, nullptr);
  // From here each step runs only if all earlier ones succeeded, so one test at the end covers the
  // chain.
  ok = ok && number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert));
  BN_free(number);
  // The field counts from zero: 2 means X.509 v3, which extensions require.
  ok = ok && X509_set_version(cert, 2) == 1;
  ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert), -kCertBackdateSeconds);
  ok = ok && X509_gmtime_adj(X509_getm_notAfter(cert), kCertLifetimeSeconds);
  ok = ok && X509_set_pubkey(cert, key) == 1;
  X509_NAME* name = ok ? X509_get_subject_name(cert) : nullptr;
  ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char*>("localhost"), -1,
                                        -1, 0) == 1;
  ok = ok && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char*>("Brisomel"), -1,
                                        -1, 0) == 1;
  ok = ok && X509_set_issuer_name(cert, name) == 1;
  ok = ok && addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
  ok = ok && addExtension(cert, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  ok = ok && addExtension(cert, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers all fields above; it returns the signature's
  // length, not 1.
  ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
  if (!ok) {
    X509_free(cert);
    return nullptr;
  }
  return cert;
}

// The key first (0600, never over an existing file), then the certificate.
bool makeSelfSigned(const Pem& pem, std::string* message) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = key ? selfSigned(key) : nullptr;
  FILE* k = cert ? createPrivateFile(pem.keyPath) : nullptr;
  bool ok = k && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose stands first so that the file is closed even after a failed write, and an error while
  // flushing counts as failure.
  if (k) ok = std::fclose(k) == 0 && ok;
  FILE* c = ok ? createPrivateFile(pem.certPath) : nullptr;
  ok = ok && c && PEM_write_X509(c, cert) == 1;
  if (c) ok = std::fclose(c) == 0 && ok;
  X509_free(cert);
  EVP_PKEY_free(key);
  // Both paths are cleared so that the next configure can start afresh; call this only when
  // neither file existed.
  if (!ok) {
    std::remove(pem.keyPath.c_str());
    std::remove(pem.certPath.c_str());
    *message = "cannot make the self-signed certificate " + pem.certPath;
  }
  return ok;
}

// Gives upper-case pairs joined by colons, such as "0A:FF"; the 32 bytes of SHA-256 make 64 digits
// and 31 colons, 95 characters. Empty on failure.
std::string hexFingerprint(X509* cert) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!cert || X509_digest(cert, EVP_sha256(), digest, &length) != 1) return std::string();
  std::string out;
  char pair[4];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, i ? ":%02X" : "%02X", digest[i]);
    out += pair;
  }
  return out;
}

// A key file others may read is refused: the key is the server's identity.
bool privateEnough(const std::string& keyPath, std::string* message) {
  struct stat st;
  if (stat(keyPath.c_str(), &st) != 0) {
    *message = "the TLS key " + keyPath + " cannot be read";
    return false;
  }
  // Any group or other bit refuses the file: 0600 leaves 0 and passes, 0640 leaves 040 and fails.
  if (st.st_mode & (S_IRWXG | S_IRWXO)) {
    *message = "the TLS key " + keyPath + " may be read by others (chmod 600 it)";
    return false;
  }
  return true;
}

SSL_CTX* newContext(const Pem& pem, std::string* message) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  bool ok = ctx && SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) == 1;
  ok = ok && SSL_CTX_use_certificate_chain_file(ctx, pem.certPath.c_str()) == 1;
  ok = ok && SSL_CTX_use_PrivateKey_file(ctx, pem.keyPath.c_str(), SSL_FILETYPE_PEM) == 1;
  ok = ok && SSL_CTX_check_private_key(ctx) == 1;
  if (!ok) {
    char reason[256] = "unknown error";
    // Takes the earliest queued error, then empties the queue so that leftovers do not confuse
    // later OpenSSL calls on this thread.
    if (unsigned long e = ERR_get_error()) ERR_error_string_n(e, reason, sizeof reason);
    ERR_clear_error();
    *message = "the TLS certificate " + pem.certPath + " or key " + pem.keyPath +
               " cannot be used: " + reason;
    SSL_CTX_free(ctx);
    return nullptr;
  }
  SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
  return ctx;
}

void setReceiveLimit(int socket, int seconds) {
  timeval limit{seconds, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

}  // namespace

namespace Pop3Tls {

bool configure(const std::string& certPath, const std::string& keyPath, std::string* message) {
  std::lock_guard<std::mutex> lock(gMutex);
  Pem pem{certPath, keyPath};
  // Only two empty paths select the built-in file names; a single empty one is refused below.
  bool own = certPath.empty() && keyPath.empty();
  if (own) pem = Pem{kTlsCertFileName, kTlsKeyFileName};
  if (pem.certPath.empty() || pem.keyPath.empty()) {
    *message = "TLS_CERT and TLS_KEY must be set together";
    return false;
  }
  // Files are generated only when both are absent. If just one exists it is left alone, and the
  // checks below report the failure.
  if (own && access(pem.certPath.c_str(), F_OK) != 0 && access(pem.keyPath.c_str(), F_OK) != 0 &&
      !makeSelfSigned(pem, message))
    return false;
  if (!privateEnough(pem.keyPath, message)) return false;
  SSL_CTX* ctx = newContext(pem, message);
  if (!ctx) return false;
  // The old context goes only after the new one has loaded, so a failed configure leaves the
  // previous certificate in service.
  SSL_CTX_free(gContext);
  gContext = ctx;
  gFingerprint = hexFingerprint(SSL_CTX_get0_certificate(ctx));
  return true;
}

bool available() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gContext != nullptr;
}

std::string fingerprint() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gContext ? gFingerprint : std::string();
}

bool startServer(SocketChannel& channel) {
  SSL* ssl = nullptr;
  BIO* bio = nullptr;
  {
    // The lock ends before the handshake, so a slow client does not hold up other connections or
    // configure.
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gContext || channel.socket < 0) return false;
    ssl = SSL_new(gContext);
    BIO_METHOD* method = socketMethod();
    bio = method ? BIO_new(method) : nullptr;
  }
  if (!ssl || !bio) {
    SSL_free(ssl);
    BIO_free(bio);
    return false;
  }
  BIO_set_data(bio, new int(channel.socket));
  // The SSL now owns the BIO, used for both directions; SSL_free alone releases the two.
  SSL_set_bio(ssl, bio, bio);
  // A client that stalls its handshake holds a thread for a short while only; later
  // reads wait at most the channel's time-out.
  int handshake = channel.timeoutSeconds < kTlsHandshakeSeconds ? channel.timeoutSeconds
                                                                : kTlsHandshakeSeconds;
  setReceiveLimit(channel.socket, handshake);
  bool accepted = SSL_accept(ssl) == 1;
  // Restored before the result is examined, so either outcome leaves the socket with the channel's
  // own limit.
  setReceiveLimit(channel.socket, channel.timeoutSeconds);
  if (!accepted) {
    ERR_clear_error();
    SSL_set_quiet_shutdown(ssl, 1);
    SSL_free(ssl);
    return false;
  }
  // Ownership of the SSL passes to the transport here; it must not be freed in this function any
  // more.
  channel.secure(std::make_unique<TlsTransport>(ssl));
  return true;
}

// Afterwards startServer refuses new handshakes until configure succeeds again, while secured
// connections carry on.
void reset() {
  std::lock_guard<std::mutex> lock(gMutex);
  SSL_CTX_free(gContext);
  gContext = nullptr;
  gFingerprint.clear();
}

}  // namespace Pop3Tls
