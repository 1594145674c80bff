#pragma once

#include <cstdint>

// The digest function of the Zing protocol, as the programs call it.
//
// `data` points to the datagram body (`length` bytes, below 32768, hence the
// 16-bit length), `mac` to the 6 MAC bytes of the PC adapter, `reserved` is 0
// and `digest` to a 16-byte buffer that receives the digest. The caller takes
// all three buffers back as the function leaves them.
//
// Our digest: the first 16 bytes of HMAC-SHA256 over the 6 MAC bytes followed
// by the body, keyed with the text of the setting "ZingKey" (section
// "Settings" of the store "KV5300 Setup Wizard"; default "KV5300-Zing").
//
// Returns 0 when the digest was written; -1, with the buffers untouched, for
// a negative length (a body of 32768 bytes or more) or a missing buffer.
extern "C" {
using EncodeHashFunction = int (*)(char* data, std::int16_t length, char* mac,
                                   std::int32_t reserved, char* digest);
__attribute__((visibility("default"))) int encode_hash(char* data, std::int16_t length, char* mac,
                                                       std::int32_t reserved, char* digest);
}

inline constexpr const char* kZingKeySetting = "ZingKey";
inline constexpr const char* kDefaultZingKey = "KV5300-Zing";
inline constexpr int kZingDigestSize = 16;
inline constexpr int kZingMacSize = 6;
