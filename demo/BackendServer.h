#pragma once

#include <string>

#include "demo/StubHttpServer.h"
#include "platform/foundation/Value.h"

// The app's backend on a loopback address: a StubHttpServer that also answers with the backend's
// envelopes, enciphered with its key. Tests drive it directly; the demo backend fills it from its
// catalog.
class BackendServer : public StubHttpServer {
 public:
  // As StubHttpServer's; the cipher key enciphers envelope replies.
  explicit BackendServer(std::string cipherKey, const std::string& address = "127.0.0.1", int port = 0);

  // A backend envelope {"status": status, "data": data}, enciphered and Base64-encoded as the backend sends it.
  void setEnvelope(const std::string& path, const Value& data, int status = 200);
  // The reply of setEnvelope, for a responder to return.
  Reply envelopeReply(const Value& data, int status = 200) const;
  std::string encipher(const std::string& plainText) const;

 private:
  std::string cipherKey_;
};
