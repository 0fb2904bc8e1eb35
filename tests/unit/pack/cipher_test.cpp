/*
 * Checks the digest, the checksum and the block cipher against fixed values and against one
 * another. The hash and the cipher meet in the pass phrase: its RIPEMD-256 digest serves as the
 * 32-byte key, which the short-buffer test rebuilds by hand. A cipher object carries state,
 * because its feedback moves on as whole blocks pass through it. The tests therefore build a new
 * cipher, or call ResetChain(), wherever two runs must start from the same point.
 */
#include <gtest/gtest.h>

#include <string>

#include "pack/cipher_exception.h"
#include "pack/crc32.h"
#include "pack/rijndael.h"
#include "pack/ripemd256.h"
#include "test_bytes.h"

namespace hx::pack {
namespace {

using testing::bytesOf;
using testing::fromHex;
using testing::toHex;

struct HashCase {
  const char* name;
  std::string message;
  const char* digest;
};

TEST(RipeMD256, PublishedVectors) {
  // The lengths also exercise the padding. The 56-byte message leaves only 8 bytes in its 64-byte
  // block, too few for the end marker and the 8-byte length, so a second block is needed.
  const HashCase cases[] = {
      {"empty", "", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
      {"a", "a", "f9333e45d857f5d90a91bab70a1eba0cfb1be4b0783c9acfcd883a9134692925"},
      {"abc", "abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
      {"message digest", "message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"},
      {"alphabet", "abcdefghijklmnopqrstuvwxyz", "649d3034751ea216776bf9a18acc81bc7896118a5197968782dd1fd97d8d5133"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "3843045583aac6c8c8d9128573e7a9809afb2a0f34ccc36ea9e72f16f6368e3f"},
      {"alphanumeric", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "5740a408ac16b720b84424ae931cbb1fe363d1d0bf4017f1a89f7ea6de77a0b8"},
      {"8 x 1234567890",
       "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd"},
      {"million a", std::string(1000000, 'a'), "ac953744e10e31514c150d4d8d7b677342e33399788296e43ae4850ce4f97978"},
  };
  for (const auto& c : cases) EXPECT_EQ(toHex(THash_RipeMD256::of(c.message)), c.digest) << c.name;
}

TEST(RipeMD256, PiecewiseInputGivesTheSameDigest) {
  const std::string message(200, 'x');
  THash_RipeMD256 hash;
  // Seven does not divide the 64-byte block, so pieces straddle its edges: nine make 63 bytes and
  // the tenth is split 1 + 6. The last piece, at offset 196, has only 4 bytes, hence the min.
  for (std::size_t i = 0; i < message.size(); i += 7) hash.Calc(message.data() + i, std::min<std::size_t>(7, message.size() - i));
  hash.Done();
  EXPECT_EQ(hash.DigestKey(), THash_RipeMD256::of(message));
}

TEST(Crc32, CheckValueAndContinuation) {
  EXPECT_EQ(crc32(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc32(0, "", 0), 0u);
  // The finished value of one call is the start value of the next, so callers can sum data in
  // pieces without undoing any final inversion themselves.
  EXPECT_EQ(crc32(crc32(0, "12345", 5), "6789", 4), 0xCBF43926u);
}

// One block under a raw key, through the chaining mode with a zero vector:
// C = E(P xor 0) = E(P).
std::string encipherOneBlock(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& plain) {
  const std::vector<std::uint8_t> zero(16, 0);
  TCipher_Rijndael cipher;
  cipher.Init(key.data(), static_cast<int>(key.size()), zero.data());
  std::vector<std::uint8_t> out(16);
  cipher.EncipherBuffer(plain.data(), out.data(), 16);
  return toHex(out);
}

TEST(Rijndael, BlockCipherVectors) {
  const auto plain = fromHex("00112233445566778899aabbccddeeff");
  struct Case {
    const char* name;
    const char* key;
    const char* cipher;
  } cases[] = {
      {"FIPS-197 C.1, 128-bit", "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"FIPS-197 C.2, 192-bit", "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"C.3 key under the pack's 256-bit expansion",
       "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "7db8ca4ebc1555cd9b4e8c321b572299"},
  };
  // The first two results are standard AES. The third is the pack's own and differs from the
  // FIPS-197 C.3 ciphertext, so a stock AES-256 cannot stand in for this cipher with 32-byte keys.
  for (const auto& c : cases) EXPECT_EQ(encipherOneBlock(fromHex(c.key), plain), c.cipher) << c.name;
}

TEST(Rijndael, KeyLengthSetsTheRounds) {
  // Forty bytes, so that the longest length tried below stays inside the buffer.
  const std::vector<std::uint8_t> key(40, 7);
  struct Case {
    int length;
    int rounds;
  } cases[] = {{-3, 10}, {0, 10}, {16, 10}, {17, 12}, {24, 12}, {25, 14}, {32, 14}, {40, 14}};
  // Lengths between the standard sizes take the next larger one: 17 counts as 24 (12 rounds) and
  // 25 as 32 (14 rounds). Zero and negative lengths fall to the minimum of 10, and 40 stays at 14.
  for (const auto& c : cases) {
    TCipher_Rijndael cipher;
    cipher.Init(key.data(), c.length, nullptr);
    EXPECT_EQ(cipher.rounds(), c.rounds) << c.length;
    EXPECT_TRUE(cipher.initialized());
  }
}

// Reference values from a separate model of the scheme: K = RIPEMD-256("abc").
TEST(Rijndael, PassPhraseSetUpAndChainingKnownAnswers) {
  TCipher_Rijndael cipher("abc");
  EXPECT_EQ(toHex(cipher.initVector()), "e78eee3c80afe98528b34fe83875ece8");
  EXPECT_EQ(cipher.feedback(), cipher.initVector());

  // 45 bytes are two whole blocks and a 13-byte tail. The output is 45 bytes too, as the scheme
  // adds no padding.
  const auto plain = bytesOf("The quick brown fox jumps over the lazy dog.!");
  std::vector<std::uint8_t> out(plain.size());
  cipher.EncipherBuffer(plain.data(), out.data(), out.size());
  EXPECT_EQ(toHex(out),
            "147ea7ce715ee08835e9ff91613f9a511e754f3832b31b61cc0ad7601c0c61e0e5d92a4546b2470d5bc6418c28");

  auto shortText = bytesOf("short");
  // A new cipher, since the one above has already moved its feedback. Five bytes hold no whole
  // block, so this covers the tail handling alone.
  TCipher_Rijndael(std::string("abc")).EncipherBuffer(shortText.data(), shortText.data(), shortText.size());
  EXPECT_EQ(toHex(shortText), "f27e03418a");
}

TEST(Rijndael, RoundTripsEveryLength) {
  for (std::size_t n = 0; n <= 200; ++n) {
    const std::string text = testing::noisyText(n, static_cast<std::uint32_t>(n));
    std::vector<std::uint8_t> buffer(text.begin(), text.end());
    TCipher_Rijndael("pass phrase").EncipherBuffer(buffer.data(), buffer.data(), n);
    // Nothing can differ at length 0, and one to three bytes could come out unchanged by chance.
    if (n >= 4) {
      EXPECT_NE(std::string(buffer.begin(), buffer.end()), text) << n;
    }
    TCipher_Rijndael("pass phrase").DecipherBuffer(buffer.data(), buffer.data(), n);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), text) << n;
  }
}

TEST(Rijndael, ResetChainStartsOverAsAFreshCipherWould) {
  const auto text = bytesOf(testing::noisyText(300, 5));
  TCipher_Rijndael used("pass phrase");
  auto first = text;
  used.DecipherBuffer(first.data(), first.data(), first.size());
  // Only the chain goes back to its start; the key stays set, so no new Init() is needed.
  used.ResetChain();
  auto again = text;
  used.DecipherBuffer(again.data(), again.data(), again.size());
  EXPECT_EQ(again, first);
  // The same object now changes direction, which shows that deciphering leaves nothing behind that
  // would affect enciphering after a reset.
  used.ResetChain();
  auto enciphered = text;
  used.EncipherBuffer(enciphered.data(), enciphered.data(), enciphered.size());
  auto fresh = text;
  TCipher_Rijndael("pass phrase").EncipherBuffer(fresh.data(), fresh.data(), fresh.size());
  EXPECT_EQ(enciphered, fresh);
}

TEST(Rijndael, ZeroBytesChangeNothing) {
  TCipher_Rijndael cipher("key");
  const auto before = cipher.feedback();
  std::uint8_t byte = 0x5A;
  cipher.DecipherBuffer(&byte, &byte, 0);
  cipher.EncipherBuffer(&byte, &byte, 0);
  EXPECT_EQ(byte, 0x5A);
  EXPECT_EQ(cipher.feedback(), before);
}

TEST(Rijndael, ShortBuffersAreXoredWithTheEncipheredVector) {
  // E(K, IV) from the raw key: one block enciphered with a zero vector.
  const auto key = THash_RipeMD256::of("key");
  const TCipher_Rijndael fresh("key");
  const std::vector<std::uint8_t> zero(16, 0);
  TCipher_Rijndael raw;
  // With a zero vector the first block is enciphered without any change from chaining, so
  // enciphering the IV itself below yields E(K, IV).
  raw.Init(key.data(), 32, zero.data());
  std::vector<std::uint8_t> keyStream(fresh.initVector().begin(), fresh.initVector().end());
  raw.EncipherBuffer(keyStream.data(), keyStream.data(), 16);

  for (std::size_t n = 1; n <= 15; ++n) {
    const std::string text = testing::noisyText(n, 99);
    std::vector<std::uint8_t> enc(text.begin(), text.end()), dec(text.begin(), text.end());
    TCipher_Rijndael("key").EncipherBuffer(enc.data(), enc.data(), n);
    TCipher_Rijndael("key").DecipherBuffer(dec.data(), dec.data(), n);
    // Short input is only XORed with the key stream, and XOR is its own inverse, so both
    // directions must give the same bytes.
    EXPECT_EQ(enc, dec) << n;
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(enc[i], static_cast<std::uint8_t>(text[i] ^ keyStream[i])) << n;
  }
}

TEST(Rijndael, SplitBuffersChainOnlyAtWholeBlocks) {
  const std::string text = testing::noisyText(146, 5);
  std::vector<std::uint8_t> whole(text.begin(), text.end());
  TCipher_Rijndael("split").DecipherBuffer(whole.data(), whole.data(), whole.size());
  // 146 bytes are nine blocks and a 2-byte tail. Splits at 16, 32 and 144 keep the block edges in
  // place; a split at 17 ends the first call in a 1-byte tail and shifts every later edge.
  for (std::size_t first : {16u, 32u, 144u, 5u, 17u, 100u}) {
    std::vector<std::uint8_t> parts(text.begin(), text.end());
    TCipher_Rijndael cipher("split");
    cipher.DecipherBuffer(parts.data(), parts.data(), first);
    cipher.DecipherBuffer(parts.data() + first, parts.data() + first, parts.size() - first);
    // Callers that feed data in pieces must cut at multiples of 16, or the result differs from a
    // single call.
    EXPECT_EQ(parts == whole, first % 16 == 0) << first;
  }
}

TEST(Rijndael, SourceAndDestinationMayDiffer) {
  const auto plain = bytesOf("separate buffers of 29 bytes.");
  std::vector<std::uint8_t> inPlace = plain, copy(plain.size());
  TCipher_Rijndael("k").EncipherBuffer(inPlace.data(), inPlace.data(), inPlace.size());
  TCipher_Rijndael("k").EncipherBuffer(plain.data(), copy.data(), plain.size());
  EXPECT_EQ(inPlace, copy);
}

TEST(Rijndael, UninitialisedCipherFailsWithCode3) {
  TCipher_Rijndael cipher("");
  EXPECT_FALSE(cipher.initialized());
  EXPECT_EQ(toHex(cipher.initVector()), std::string(32, 'f'));
  EXPECT_EQ(toHex(cipher.feedback()), std::string(32, 'f'));
  std::uint8_t buffer[4] = {};
  for (bool decipher : {true, false}) {
    try {
      if (decipher) cipher.DecipherBuffer(buffer, buffer, sizeof buffer);
      else cipher.EncipherBuffer(buffer, buffer, sizeof buffer);
      // FAIL() records the failure and returns from the test; it throws nothing that the handler
      // below could catch.
      FAIL() << "no exception";
    } catch (const ECipherException& e) {
      EXPECT_EQ(e.errorCode(), 3);
      EXPECT_STREQ(e.what(), "TCipher_Rijndael is not initialized call Init() or InitKey() before.");
    }
  }
}

}  // namespace
}  // namespace hx::pack
