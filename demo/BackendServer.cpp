/*
 * Builds the backend's envelope replies on top of StubHttpServer. envelopeReply wraps data with a
 * status, dumps it to JSON text and enciphers it with the stored key; setEnvelope registers that
 * reply at a fixed path.
 */
#include "demo/BackendServer.h"

#include <utility>

#include "core/crypto/NSString_DES.h"

BackendServer::BackendServer(std::string cipherKey, const std::string& address, int port)
    : StubHttpServer(address, port), cipherKey_(std::move(cipherKey)) {}

std::string BackendServer::encipher(const std::string& plainText) const {
  // When encipherment gives no result, the body is empty rather than an exception being thrown.
  return NSString_DES::encryptUseDESWithkey(plainText, cipherKey_).value_or("");
}

BackendServer::Reply BackendServer::envelopeReply(const Value& data, int status) const {
  const Value envelope = {{"status", status}, {"data", data}};
  Reply reply;
  reply.body = encipher(envelope.dump());
  reply.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
  return reply;
}

void BackendServer::setEnvelope(const std::string& path, const Value& data, int status) {
  setReply(path, envelopeReply(data, status));
}
