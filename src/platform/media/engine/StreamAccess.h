#pragma once

#include <string>

struct AVDictionary;

// How the engine may reach a stream. A network address plays over http or https alone (with what
// they need inside: tcp, tls, and crypto for AES-128 segments), so that an address from outside
// can never make FFmpeg listen on a port, read a local file or a pipe. A file URL the app made
// itself (a cached mp4) is read as a file, and as nothing else.
struct StreamAccess {
  bool isFile = false;
  // Sent with every request of the stream, so that all of an episode's requests look alike;
  // empty leaves FFmpeg's own.
  std::string userAgent;

  // Whether the address may be opened: an http or https address, or any path of a file URL.
  bool allows(const std::string& address) const;
  // The address as FFmpeg is given it: a path is named as a file, so no part of it reads as a
  // protocol.
  std::string inputName(const std::string& address) const;
  // FFmpeg's protocol_whitelist.
  const char* protocols() const;
  // Options of every network open: the agent, a read silent for 10 s failing, and a reply cut
  // short (a server's write time-out, a long pause) resumed by a ranged request. A server that
  // takes no ranges is not asked again: FFmpeg would read its reply from the first byte on as the
  // rest, and ask again each time it breaks off, for as long as the reply is read.
  void addTo(AVDictionary** options) const;
};
