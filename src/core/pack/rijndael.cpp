/*
 * Derives a Rijndael key from a pass phrase and enciphers or deciphers buffers in a chained mode.
 * InitKey hashes the phrase, and Init expands the digest into two key schedules and makes the
 * starting vector. A plain block is XORed with feedback_ before the cipher, and the enciphered
 * block is then XORed into feedback_, so a call carries on where the last one ended until
 * ResetChain returns to iv_. A rest shorter than a block is XORed with the enciphered feedback, so
 * lengths never change. Deciphering uses the processor's AES instructions where present, with the
 * same result as the tables.
 */
#include "pack/rijndael.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pack/aes_tables.h"
#include "pack/cipher_exception.h"
#include "pack/secure_wipe.h"

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <immintrin.h>
// Needs the GCC-style target attribute and CPU check used below; other builds run the table code
// alone.
#define HX_PACK_AESNI 1
#endif

namespace hx::pack {
namespace {

using namespace aes;

// Big-endian whatever the machine: bytes 01 02 03 04 give 0x01020304, the order the table look-ups
// expect.
inline std::uint32_t loadBE(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

inline void storeBE(std::uint8_t* p, std::uint32_t w) {
  p[0] = static_cast<std::uint8_t>(w >> 24);
  p[1] = static_cast<std::uint8_t>(w >> 16);
  p[2] = static_cast<std::uint8_t>(w >> 8);
  p[3] = static_cast<std::uint8_t>(w);
}

inline void loadBlock(const std::uint8_t* p, std::uint32_t w[4]) {
  for (int i = 0; i < 4; ++i) w[i] = loadBE(p + 4 * i);
}

inline void storeBlock(std::uint8_t* p, const std::uint32_t w[4]) {
  for (int i = 0; i < 4; ++i) storeBE(p + 4 * i, w[i]);
}

inline std::uint32_t subWord(std::uint32_t w) {
  return word(kSbox[w >> 24], kSbox[(w >> 16) & 0xFF], kSbox[(w >> 8) & 0xFF], kSbox[w & 0xFF]);
}

inline std::uint32_t rotWord(std::uint32_t w) { return (w << 8) | (w >> 24); }

// Ten are enough: a 16-byte key uses one for each of its ten rounds, while 24 and 32 bytes need
// eight and seven.
constexpr std::uint32_t kRcon[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                                     0x20000000, 0x40000000, 0x80000000, 0x1B000000, 0x36000000};

#ifdef HX_PACK_AESNI
bool hasAesInstructions() {
  static const bool yes = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
  return yes;
}

// Deciphering is the one step of unpacking beside decoding, and every block
// of it depends only on the enciphered bytes: with the processor's AES
// instructions, four blocks go through the rounds together. `keys` are the
// deciphering round keys as words; returns how many bytes were done.
__attribute__((target("aes,sse2"))) std::size_t decipherWithAesInstructions(const std::uint32_t* keys, int rounds,
                                                                            std::uint8_t* out, std::size_t length,
                                                                            std::uint8_t* feedback) {
  __m128i k[15];
  std::uint8_t bytes[16];
  for (int r = 0; r <= rounds; ++r) {
    // The schedule holds words as numbers; the instructions want the key in byte order.
    for (int c = 0; c < 4; ++c) storeBE(bytes + 4 * c, keys[4 * r + c]);
    k[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  }
  secureWipe(bytes, sizeof bytes);
  __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(feedback));
  std::size_t done = 0;
  // f is the XOR of the starting feedback and the enciphered blocks so far. c0 to c3 are kept
  // because the stores overwrite them in place. For 100 bytes this loop does 64, the next one 32,
  // and 4 are left to the caller.
  for (; done + 64 <= length; done += 64) {
    auto* p = reinterpret_cast<__m128i*>(out + done);
    const __m128i c0 = _mm_loadu_si128(p), c1 = _mm_loadu_si128(p + 1), c2 = _mm_loadu_si128(p + 2),
                  c3 = _mm_loadu_si128(p + 3);
    __m128i s0 = _mm_xor_si128(c0, k[0]), s1 = _mm_xor_si128(c1, k[0]), s2 = _mm_xor_si128(c2, k[0]),
            s3 = _mm_xor_si128(c3, k[0]);
    for (int r = 1; r < rounds; ++r) {
      // aesdec expects middle round keys that have been through InvMixColumns, which is the form
      // expandKey stores.
      s0 = _mm_aesdec_si128(s0, k[r]);
      s1 = _mm_aesdec_si128(s1, k[r]);
      s2 = _mm_aesdec_si128(s2, k[r]);
      s3 = _mm_aesdec_si128(s3, k[r]);
    }
    s0 = _mm_aesdeclast_si128(s0, k[rounds]);
    s1 = _mm_aesdeclast_si128(s1, k[rounds]);
    s2 = _mm_aesdeclast_si128(s2, k[rounds]);
    s3 = _mm_aesdeclast_si128(s3, k[rounds]);
    _mm_storeu_si128(p, _mm_xor_si128(s0, f));
    f = _mm_xor_si128(f, c0);
    _mm_storeu_si128(p + 1, _mm_xor_si128(s1, f));
    f = _mm_xor_si128(f, c1);
    _mm_storeu_si128(p + 2, _mm_xor_si128(s2, f));
    f = _mm_xor_si128(f, c2);
    _mm_storeu_si128(p + 3, _mm_xor_si128(s3, f));
    f = _mm_xor_si128(f, c3);
  }
  for (; done + 16 <= length; done += 16) {
    auto* p = reinterpret_cast<__m128i*>(out + done);
    const __m128i c = _mm_loadu_si128(p);
    __m128i s = _mm_xor_si128(c, k[0]);
    for (int r = 1; r < rounds; ++r) s = _mm_aesdec_si128(s, k[r]);
    s = _mm_aesdeclast_si128(s, k[rounds]);
    _mm_storeu_si128(p, _mm_xor_si128(s, f));
    f = _mm_xor_si128(f, c);
  }
  // The caller reloads the chain from here for the rest of the buffer.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(feedback), f);
  secureWipe(k, sizeof k);
  return done;
}
#endif

}  // namespace

TCipher_Rijndael::TCipher_Rijndael(std::string_view passPhrase) {
  wipe();
  // An empty phrase leaves the object without a key, and the buffer methods then throw until Init
  // or InitKey is called.
  if (!passPhrase.empty()) InitKey(passPhrase);
}

TCipher_Rijndael::~TCipher_Rijndael() { wipe(); }

// The final values are part of the scheme: a key set-up starts from an
// initial vector of sixteen 0xFF bytes.
void TCipher_Rijndael::wipe() {
  flags_ = 0;
  for (std::uint8_t value : {std::uint8_t{170}, std::uint8_t{85}}) {
    secureFill(iv_.data(), value, iv_.size());
    secureFill(feedback_.data(), value, feedback_.size());
    secureFill(scratch_.data(), value, scratch_.size());
    secureFill(keySchedule_.data(), value, sizeof keySchedule_);
  }
  secureFill(iv_.data(), 0xFF, iv_.size());
  secureFill(feedback_.data(), 0xFF, feedback_.size());
  secureFill(scratch_.data(), 0, scratch_.size());
  secureFill(keySchedule_.data(), 0, sizeof keySchedule_);
}

void TCipher_Rijndael::checkInitialized() const {
  if (!initialized())
    throw ECipherException(ECipherException::kNotInitialized,
                           std::string(kClassName) + " is not initialized call Init() or InitKey() before.");
}

void TCipher_Rijndael::InitKey(std::string_view passPhrase) {
  if (!hash_) hash_ = std::make_unique<THash_RipeMD256>();
  hash_->Init();
  hash_->Calc(passPhrase.data(), passPhrase.size());
  hash_->Done();
  auto& digest = hash_->DigestKey();
  // The 32-byte digest selects 14 rounds; with no vector given, Init derives one from the key.
  Init(digest.data(), std::min<int>(THash_RipeMD256::kDigestSize, kKeySize), nullptr);
  // Leaves no copy of the key in the hash object; the chain is reset below.
  EncipherBuffer(digest.data(), digest.data(), digest.size());
  // Enciphering the digest moved feedback_ on; this puts it back to iv_, so that the first buffer
  // starts the chain.
  protect();
  flags_ |= kKeyFromPassPhrase;
}

void TCipher_Rijndael::protect() {
  if (feedback_ != iv_) {
    scratch_ = feedback_;
    feedback_ = iv_;
  }
}

void TCipher_Rijndael::Init(const void* key, int keyLength, const void* iv) {
  flags_ &= ~kInitialized;
  wipe();
  keyLength = std::clamp(keyLength, 0, kKeySize);
  // Short keys are filled up with zero bytes: 20 bytes become 24 and run 12 rounds.
  std::array<std::uint8_t, kKeySize> padded{};
  if (keyLength > 0) std::memcpy(padded.data(), key, static_cast<std::size_t>(keyLength));
  expandKey(padded.data(), keyLength);
  secureWipe(padded.data(), padded.size());
  if (iv) {
    std::memcpy(iv_.data(), iv, iv_.size());
  } else {
    std::uint32_t s[4];
    // wipe left 0xFF in iv_ and the key is already expanded, so the vector becomes the enciphering
    // of sixteen 0xFF bytes. Both steps have to come before this one.
    loadBlock(iv_.data(), s);
    encipherBlock(s);
    storeBlock(iv_.data(), s);
  }
  feedback_ = iv_;
  flags_ |= kInitialized;
}

// Puts enciphering keys from word 0 and deciphering keys from word 60; 10, 12 and 14 rounds use
// 44, 52 and 60 words of each.
void TCipher_Rijndael::expandKey(const std::uint8_t* key, int keyLength) {
  rounds_ = keyLength <= 16 ? 10 : keyLength <= 24 ? 12 : 14;
  const int words = 4 * (rounds_ + 1);
  std::uint32_t* w = keySchedule_.data();
  if (rounds_ == 14) {
    // The pack scheme's 256-bit expansion: round keys 3 to 14 differ from FIPS-197.
    std::uint32_t k[8];
    for (int i = 0; i < 8; ++i) k[i] = w[i] = loadBE(key + 4 * i);
    // Produces 52 words in seven groups, the last one giving four.
    for (int produced = 8, group = 0; produced < words; ++group) {
      k[0] ^= subWord(rotWord(k[7])) ^ kRcon[group];
      // Runs through all eight words, where FIPS-197 stops after k[3]; k[5] to k[7] are then XORed
      // again below. Changing this to the standard form would make existing packs unreadable.
      for (int i = 1; i < 8; ++i) k[i] ^= k[i - 1];
      k[4] ^= subWord(k[3]);
      for (int i = 5; i < 8; ++i) k[i] ^= k[i - 1];
      for (int i = 0; i < 8 && produced < words; ++i) w[produced++] = k[i];
    }
    secureWipe(k, sizeof k);
  } else {
    const int nk = rounds_ == 10 ? 4 : 6;
    for (int i = 0; i < nk; ++i) w[i] = loadBE(key + 4 * i);
    for (int i = nk; i < words; ++i) {
      std::uint32_t t = w[i - 1];
      if (i % nk == 0) t = subWord(rotWord(t)) ^ kRcon[i / nk - 1];
      w[i] = w[i - nk] ^ t;
    }
  }
  // Deciphering keys for the equivalent inverse cipher: reversed rounds,
  // InvMixColumns applied to all but the first and the last.
  std::uint32_t* d = keySchedule_.data() + 60;
  for (int r = 0; r <= rounds_; ++r)
    for (int c = 0; c < 4; ++c) {
      const std::uint32_t v = w[4 * (rounds_ - r) + c];
      // The kTd tables undo the S-box and then mix, so going through kSbox first cancels the
      // substitution and leaves InvMixColumns.
      d[4 * r + c] = (r == 0 || r == rounds_)
                         ? v
                         : kTd0[kSbox[v >> 24]] ^ kTd1[kSbox[(v >> 16) & 0xFF]] ^
                               kTd2[kSbox[(v >> 8) & 0xFF]] ^ kTd3[kSbox[v & 0xFF]];
    }
}

void TCipher_Rijndael::encipherBlock(std::uint32_t s[4]) const {
  const std::uint32_t* rk = keySchedule_.data();
  std::uint32_t s0 = s[0] ^ rk[0], s1 = s[1] ^ rk[1], s2 = s[2] ^ rk[2], s3 = s[3] ^ rk[3];
  for (int r = 1; r < rounds_; ++r) {
    rk += 4;
    // A table look-up does substitution and column mixing for one byte, and the staggered choice
    // of words does ShiftRows. The four results need the old s0 to s3, hence the separate t
    // values.
    const std::uint32_t t0 = kTe0[s0 >> 24] ^ kTe1[(s1 >> 16) & 0xFF] ^ kTe2[(s2 >> 8) & 0xFF] ^ kTe3[s3 & 0xFF] ^ rk[0];
    const std::uint32_t t1 = kTe0[s1 >> 24] ^ kTe1[(s2 >> 16) & 0xFF] ^ kTe2[(s3 >> 8) & 0xFF] ^ kTe3[s0 & 0xFF] ^ rk[1];
    const std::uint32_t t2 = kTe0[s2 >> 24] ^ kTe1[(s3 >> 16) & 0xFF] ^ kTe2[(s0 >> 8) & 0xFF] ^ kTe3[s1 & 0xFF] ^ rk[2];
    const std::uint32_t t3 = kTe0[s3 >> 24] ^ kTe1[(s0 >> 16) & 0xFF] ^ kTe2[(s1 >> 8) & 0xFF] ^ kTe3[s2 & 0xFF] ^ rk[3];
    s0 = t0; s1 = t1; s2 = t2; s3 = t3;
  }
  rk += 4;
  // The last round has no column mixing, so it takes the plain S-box.
  s[0] = word(kSbox[s0 >> 24], kSbox[(s1 >> 16) & 0xFF], kSbox[(s2 >> 8) & 0xFF], kSbox[s3 & 0xFF]) ^ rk[0];
  s[1] = word(kSbox[s1 >> 24], kSbox[(s2 >> 16) & 0xFF], kSbox[(s3 >> 8) & 0xFF], kSbox[s0 & 0xFF]) ^ rk[1];
  s[2] = word(kSbox[s2 >> 24], kSbox[(s3 >> 16) & 0xFF], kSbox[(s0 >> 8) & 0xFF], kSbox[s1 & 0xFF]) ^ rk[2];
  s[3] = word(kSbox[s3 >> 24], kSbox[(s0 >> 16) & 0xFF], kSbox[(s1 >> 8) & 0xFF], kSbox[s2 & 0xFF]) ^ rk[3];
}

void TCipher_Rijndael::decipherBlock(std::uint32_t s[4]) const {
  const std::uint32_t* rk = keySchedule_.data() + 60;
  std::uint32_t s0 = s[0] ^ rk[0], s1 = s[1] ^ rk[1], s2 = s[2] ^ rk[2], s3 = s[3] ^ rk[3];
  for (int r = 1; r < rounds_; ++r) {
    rk += 4;
    // The words are picked the other way round from encipherBlock, which undoes its row shift.
    const std::uint32_t t0 = kTd0[s0 >> 24] ^ kTd1[(s3 >> 16) & 0xFF] ^ kTd2[(s2 >> 8) & 0xFF] ^ kTd3[s1 & 0xFF] ^ rk[0];
    const std::uint32_t t1 = kTd0[s1 >> 24] ^ kTd1[(s0 >> 16) & 0xFF] ^ kTd2[(s3 >> 8) & 0xFF] ^ kTd3[s2 & 0xFF] ^ rk[1];
    const std::uint32_t t2 = kTd0[s2 >> 24] ^ kTd1[(s1 >> 16) & 0xFF] ^ kTd2[(s0 >> 8) & 0xFF] ^ kTd3[s3 & 0xFF] ^ rk[2];
    const std::uint32_t t3 = kTd0[s3 >> 24] ^ kTd1[(s2 >> 16) & 0xFF] ^ kTd2[(s1 >> 8) & 0xFF] ^ kTd3[s0 & 0xFF] ^ rk[3];
    s0 = t0; s1 = t1; s2 = t2; s3 = t3;
  }
  rk += 4;
  s[0] = word(kInvSbox[s0 >> 24], kInvSbox[(s3 >> 16) & 0xFF], kInvSbox[(s2 >> 8) & 0xFF], kInvSbox[s1 & 0xFF]) ^ rk[0];
  s[1] = word(kInvSbox[s1 >> 24], kInvSbox[(s0 >> 16) & 0xFF], kInvSbox[(s3 >> 8) & 0xFF], kInvSbox[s2 & 0xFF]) ^ rk[1];
  s[2] = word(kInvSbox[s2 >> 24], kInvSbox[(s1 >> 16) & 0xFF], kInvSbox[(s0 >> 8) & 0xFF], kInvSbox[s3 & 0xFF]) ^ rk[2];
  s[3] = word(kInvSbox[s3 >> 24], kInvSbox[(s2 >> 16) & 0xFF], kInvSbox[(s1 >> 8) & 0xFF], kInvSbox[s0 & 0xFF]) ^ rk[3];
}

void TCipher_Rijndael::ResetChain() {
  checkInitialized();
  feedback_ = iv_;
}

void TCipher_Rijndael::DecipherBuffer(const void* source, void* dest, std::size_t length) {
  checkInitialized();
  auto* out = static_cast<std::uint8_t*>(dest);
  // memmove allows the buffers to overlap; from here on the work is in place.
  if (source != dest && length > 0) std::memmove(out, source, length);
  std::size_t done = 0;
#ifdef HX_PACK_AESNI
  if (hasAesInstructions()) done = decipherWithAesInstructions(keySchedule_.data() + 60, rounds_, out, length, feedback_.data());
#endif
  std::uint32_t f[4];
  // Loaded after the call above, which has already moved feedback_ past the blocks it did.
  loadBlock(feedback_.data(), f);
  for (; done + kBlockSize <= length; done += kBlockSize) {
    std::uint32_t c[4];
    loadBlock(out + done, c);
    std::uint32_t p[4] = {c[0], c[1], c[2], c[3]};
    decipherBlock(p);
    for (int i = 0; i < 4; ++i) {
      // The feedback must be used before it takes in c.
      p[i] ^= f[i];
      f[i] ^= c[i];
    }
    storeBlock(out + done, p);
  }
  if (done < length) {
    std::uint32_t b[4] = {f[0], f[1], f[2], f[3]};
    // The tail is XORed with a pad made from the feedback, so encipherBlock is needed here too.
    // For 35 bytes, two blocks are deciphered and the last 3 are XORed with the first 3 pad bytes.
    encipherBlock(b);
    std::uint8_t pad[kBlockSize];
    storeBlock(pad, b);
    for (std::size_t i = 0; done + i < length; ++i) out[done + i] ^= pad[i];
    for (int i = 0; i < 4; ++i) f[i] ^= b[i];
    secureWipe(pad, sizeof pad);
  }
  // Splitting a buffer over several calls gives the same bytes as one call only if the earlier
  // parts are multiples of 16.
  storeBlock(feedback_.data(), f);
}

// Blocks cannot go through the rounds together here: a block's input needs the result of the one
// before it.
void TCipher_Rijndael::EncipherBuffer(const void* source, void* dest, std::size_t length) {
  checkInitialized();
  auto* out = static_cast<std::uint8_t*>(dest);
  if (source != dest && length > 0) std::memmove(out, source, length);
  std::uint32_t f[4];
  loadBlock(feedback_.data(), f);
  std::size_t done = 0;
  for (; done + kBlockSize <= length; done += kBlockSize) {
    std::uint32_t c[4];
    loadBlock(out + done, c);
    for (int i = 0; i < 4; ++i) c[i] ^= f[i];
    encipherBlock(c);
    for (int i = 0; i < 4; ++i) f[i] ^= c[i];
    storeBlock(out + done, c);
  }
  if (done < length) {
    // Must mirror the tail in DecipherBuffer, including the update of f, or calls that follow
    // would drift apart.
    std::uint32_t b[4] = {f[0], f[1], f[2], f[3]};
    encipherBlock(b);
    std::uint8_t pad[kBlockSize];
    storeBlock(pad, b);
    for (std::size_t i = 0; done + i < length; ++i) out[done + i] ^= pad[i];
    for (int i = 0; i < 4; ++i) f[i] ^= b[i];
    secureWipe(pad, sizeof pad);
  }
  storeBlock(feedback_.data(), f);
}

}  // namespace hx::pack
