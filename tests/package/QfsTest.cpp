#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/MessageSink.h"
#include "package/Package.h"
#include "package/Qfs.h"

#ifdef VANDREL_PEER_REFPACK
#include "qfs.h"
#endif

namespace vandrel {
namespace {

// A plain decoder written straight from the control code table, one byte at a time, used as the
// reference for the fast decoder. Returns false on a data error.
bool ReferenceDecode(ByteSpan codes, Bytes& out) {
  std::size_t i = 0;
  auto need = [&](std::size_t n) { return i + n <= codes.size(); };
  while (i < codes.size()) {
    std::uint8_t c = codes[i++];
    std::size_t literals = 0, length = 0, distance = 0;
    if (c <= 0x7F) {
      if (!need(1)) return false;
      std::uint8_t b1 = codes[i++];
      literals = c & 3;
      length = ((c & 0x1C) >> 2) + 3;
      distance = ((c & 0x60) << 3) + b1 + 1;
    } else if (c <= 0xBF) {
      if (!need(2)) return false;
      std::uint8_t b1 = codes[i++], b2 = codes[i++];
      literals = (b1 >> 6) & 3;
      length = (c & 0x3F) + 4;
      distance = ((b1 & 0x3F) << 8) + b2 + 1;
    } else if (c <= 0xDF) {
      if (!need(3)) return false;
      std::uint8_t b1 = codes[i++], b2 = codes[i++], b3 = codes[i++];
      literals = c & 3;
      length = ((c & 0x0C) << 6) + b3 + 5;
      distance = ((c & 0x10) << 12) + (b1 << 8) + b2 + 1;
    } else if (c <= 0xFB) {
      literals = ((c & 0x1F) << 2) + 4;
    } else if (c == 0xFC) {
      continue;
    } else {
      if (i < codes.size()) {
        if (!need(c & 3)) return false;
        for (int k = 0; k < (c & 3); ++k) out.push_back(codes[i++]);
      }
      break;
    }
    if (!need(literals)) return false;
    for (std::size_t k = 0; k < literals; ++k) out.push_back(codes[i++]);
    if (length) {
      if (distance > out.size()) return false;
      std::size_t from = out.size() - distance;
      for (std::size_t k = 0; k < length; ++k) out.push_back(out[from + k]);
    }
  }
  return true;
}

Bytes Seq(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
  return b;
}

struct DecodeCase {
  const char* name;
  Bytes codes;
  std::string expected;
};

TEST(QfsDecode, EveryControlCodeRange) {
  // Literal runs give the decoder something to refer back to.
  const Bytes abcd = Seq({0xE0, 'a', 'b', 'c', 'd'});
  auto with = [&](Bytes tail) {
    Bytes b = abcd;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  std::string letters112;
  for (int i = 0; i < 112; ++i) letters112 += static_cast<char>('A' + i % 26);
  Bytes run112 = Seq({0xFB});
  run112.insert(run112.end(), letters112.begin(), letters112.end());

  const DecodeCase cases[] = {
      {"literal run of 4", with({0xFC}), "abcd"},
      {"longest literal run (112)", run112, letters112},
      // 0x00-0x7F: 1 literal 'x', copy 4 from distance 4.
      {"two-byte code", with(Seq({0x05, 0x03, 'x'})), "abcdxbcdx"},
      // 0x80-0xBF: literals in b1's top bits (2: 'x','y'), copy 5 from distance 6.
      {"three-byte code", with(Seq({0x81, 0x80, 0x05, 'x', 'y'})), "abcdxyabcdx"},
      // 0xC0-0xDF: 3 literals, copy 6 from distance 7 (b3 = 1 -> length 6).
      {"four-byte code", with(Seq({0xC3, 0x00, 0x06, 0x01, 'x', 'y', 'z'})), "abcdxyzabcdxy"},
      {"distance 1 repeats the last byte", with(Seq({0x1C, 0x00, 0xFC})), "abcddddddddddd"},
      {"overlapping copy of period 3", with(Seq({0x1C, 0x02, 0xFC})), "abcdbcdbcdbcdb"},
      {"0xFC goes on with the next code", with(Seq({0xFC, 0xE0, 'e', 'f', 'g', 'h'})), "abcdefgh"},
      {"stop code 0xFF copies its 3 literals", with(Seq({0xFF, 'x', 'y', 'z'})), "abcdxyz"},
      {"stop code 0xFD copies 1 literal and ends", with(Seq({0xFD, 'x', 0xE0, '1', '2', '3', '4'})), "abcdx"},
      {"stop code as the last byte reads nothing more", with(Seq({0xFF})), "abcd"},
      {"stop code 0xFE copies 2 literals", with(Seq({0xFE, 'x', 'y'})), "abcdxy"},
      {"ending in 0xFC is like a stop code without literals", with(Seq({0xFC})), "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    ASSERT_EQ(QfsDecode(c.codes, static_cast<std::uint32_t>(c.expected.size()), out), QfsResult::Ok);
    EXPECT_EQ(ToString(out), c.expected);
    Bytes reference;
    ASSERT_TRUE(ReferenceDecode(c.codes, reference));
    EXPECT_EQ(ToString(reference), c.expected);
  }
}

TEST(QfsDecode, LongestDistancesAndLengthsOfEachCode) {
  // Build 131072+ bytes of distinct-looking literal data, then refer back as far as each code can.
  Bytes codes;
  std::mt19937 rng(7);
  const std::size_t literalBytes = 131072 + 16;
  for (std::size_t done = 0; done < literalBytes; done += 112) {
    codes.push_back(0xFB);
    for (int i = 0; i < 112; ++i) codes.push_back(static_cast<std::uint8_t>(rng()));
  }
  // Two-byte code: distance 1024, length 10.
  codes.insert(codes.end(), {0x7C, 0xFF});
  // Three-byte code: distance 16384, length 67.
  codes.insert(codes.end(), {0xBF, 0x3F, 0xFF});
  // Four-byte code: distance 131072, length 1028.
  codes.insert(codes.end(), {0xDC, 0xFF, 0xFF, 0xFF});
  codes.push_back(0xFC);

  Bytes reference;
  ASSERT_TRUE(ReferenceDecode(codes, reference));
  const std::size_t literalTotal = (literalBytes + 111) / 112 * 112;
  ASSERT_EQ(reference.size(), literalTotal + 10 + 67 + 1028);
  // Spot-check the copies against where they came from.
  EXPECT_EQ(reference[literalTotal], reference[literalTotal - 1024]);
  EXPECT_EQ(reference[literalTotal + 10], reference[literalTotal + 10 - 16384]);
  EXPECT_EQ(reference.back(), reference[reference.size() - 1 - 131072]);

  Bytes out;
  ASSERT_EQ(QfsDecode(codes, static_cast<std::uint32_t>(reference.size()), out), QfsResult::Ok);
  EXPECT_EQ(out, reference);
}

TEST(QfsDecode, MalformedInputIsADataErrorNeverARead) {
  const DecodeCase cases[] = {
      {"two-byte code cut short", Seq({0xE0, 'a', 'b', 'c', 'd', 0x05}), ""},
      {"three-byte code cut short", Seq({0xE0, 'a', 'b', 'c', 'd', 0x81, 0x80}), ""},
      {"four-byte code cut short", Seq({0xE0, 'a', 'b', 'c', 'd', 0xC0, 0x00, 0x00}), ""},
      {"literal run past the end", Seq({0xE0, 'a', 'b'}), ""},
      {"code literals past the end", Seq({0xE0, 'a', 'b', 'c', 'd', 0x03, 0x00, 'x'}), ""},
      {"stop code literals past the end", Seq({0xE0, 'a', 'b', 'c', 'd', 0xFF, 'x', 'y'}), ""},
      {"back-reference before the start", Seq({0x00, 0x00}), ""},
      {"back-reference one byte too far", Seq({0xE0, 'a', 'b', 'c', 'd', 0x01, 0x05, 'x'}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    EXPECT_EQ(QfsDecode(c.codes, 64, out), QfsResult::DataError);
    EXPECT_LE(out.size(), 64u);
    Bytes reference;
    EXPECT_FALSE(ReferenceDecode(c.codes, reference));
    std::uint8_t buffer[64];
    std::size_t produced = 0;
    EXPECT_EQ(QfsDecodeInto(c.codes, buffer, sizeof buffer, produced), QfsResult::DataError);
  }
}

TEST(QfsDecode, WrongStatedSizeKeepsEverythingDecoded) {
  const Bytes codes = Seq({0xE0, 'a', 'b', 'c', 'd', 0x1C, 0x00, 0xFC});  // 14 bytes
  for (std::uint32_t stated : {0u, 5u, 13u, 15u, 100000u}) {
    SCOPED_TRACE(stated);
    Bytes out = Seq({'<'});  // output is appended to what is there
    EXPECT_EQ(QfsDecode(codes, stated, out), QfsResult::SizeMismatch);
    EXPECT_EQ(ToString(out), "<abcddddddddddd");
  }
  std::uint8_t small[8];
  std::size_t produced = 0;
  EXPECT_EQ(QfsDecodeInto(codes, small, sizeof small, produced), QfsResult::DataError);
  EXPECT_LE(produced, sizeof small);
}

TEST(QfsDecode, AgreesWithTheReferenceOnRandomCodeStreams) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 400; ++round) {
    Bytes codes;
    std::size_t produced = 0;
    const int n = 1 + static_cast<int>(rng() % 200);
    for (int k = 0; k < n; ++k) {
      const unsigned kind = rng() % 5;
      const unsigned lit = rng() % 4;
      auto literals = [&](unsigned count) {
        for (unsigned i = 0; i < count; ++i) codes.push_back(static_cast<std::uint8_t>(rng() % 4));
        produced += count;
      };
      // Distances are kept inside the output so the stream is valid.
      auto distance = [&](std::size_t max) {
        std::size_t limit = std::min(max, produced + lit);
        return 1 + rng() % limit;
      };
      if (kind == 0 || produced + lit == 0) {
        unsigned run = 4 * (1 + rng() % 28);
        codes.push_back(static_cast<std::uint8_t>(0xE0 | ((run - 4) >> 2)));
        literals(run);
      } else if (kind == 1) {
        std::size_t d = distance(1024) - 1, len = 3 + rng() % 8;
        codes.push_back(static_cast<std::uint8_t>(((d >> 3) & 0x60) | ((len - 3) << 2) | lit));
        codes.push_back(static_cast<std::uint8_t>(d));
        literals(lit);
        produced += len;
      } else if (kind == 2) {
        std::size_t d = distance(16384) - 1, len = 4 + rng() % 64;
        codes.push_back(static_cast<std::uint8_t>(0x80 | (len - 4)));
        codes.push_back(static_cast<std::uint8_t>((lit << 6) | (d >> 8)));
        codes.push_back(static_cast<std::uint8_t>(d));
        literals(lit);
        produced += len;
      } else if (kind == 3) {
        std::size_t d = distance(131072) - 1, len = 5 + rng() % 1024;
        codes.push_back(static_cast<std::uint8_t>(0xC0 | ((d >> 12) & 0x10) | (((len - 5) >> 6) & 0x0C) | lit));
        codes.push_back(static_cast<std::uint8_t>(d >> 8));
        codes.push_back(static_cast<std::uint8_t>(d));
        codes.push_back(static_cast<std::uint8_t>(len - 5));
        literals(lit);
        produced += len;
      } else {
        codes.push_back(0xFC);
      }
    }
    Bytes reference;
    ASSERT_TRUE(ReferenceDecode(codes, reference));
    ASSERT_EQ(reference.size(), produced);
    Bytes out;
    ASSERT_EQ(QfsDecode(codes, static_cast<std::uint32_t>(produced), out), QfsResult::Ok) << "round " << round;
    ASSERT_EQ(out, reference) << "round " << round;

    // Bytes that follow the codes in the same buffer may be loaded but never reach the output.
    Bytes withTail = codes;
    for (int i = 0; i < 64; ++i) withTail.push_back(static_cast<std::uint8_t>(rng()));
    out.clear();
    ASSERT_EQ(QfsDecode(ByteSpan(withTail).first(codes.size()), static_cast<std::uint32_t>(produced), out, 64),
              QfsResult::Ok);
    ASSERT_EQ(out, reference) << "round " << round;
  }
}

namespace {

// Decodes `codes` alone and with readable bytes after them (where the fast path runs to the end,
// stop code included), expecting the reference decoder's bytes both times; returns those bytes.
Bytes ExpectDecodesLikeTheReference(const Bytes& codes) {
  Bytes reference;
  EXPECT_TRUE(ReferenceDecode(codes, reference));
  Bytes withTail = codes;
  withTail.resize(codes.size() + 64, 0xEE);
  for (std::size_t past : {std::size_t{0}, std::size_t{64}}) {
    Bytes out;
    EXPECT_EQ(QfsDecode(ByteSpan(withTail).first(codes.size()), static_cast<std::uint32_t>(reference.size()), out,
                        past),
              QfsResult::Ok);
    EXPECT_EQ(out, reference) << "past " << past;
  }
  return reference;
}

}  // namespace

TEST(QfsDecode, EveryShortPeriodAndLengthAgreesWithTheReference) {
  // Back-references overlapping themselves at every period up to 40 and lengths crossing the
  // word and chunk sizes, after 0-3 literals.
  std::mt19937 rng(99);
  for (std::size_t distance = 1; distance <= 40; ++distance) {
    for (std::size_t length : {3, 4, 7, 8, 9, 10, 15, 16, 17, 31, 33, 67, 100, 1028}) {
      for (unsigned literals = 0; literals < 4; ++literals) {
        Bytes codes;
        const unsigned seed = 4 * static_cast<unsigned>((distance + 3) / 4);  // a run covering the distance
        codes.push_back(static_cast<std::uint8_t>(0xE0 | ((seed - 4) >> 2)));
        for (unsigned i = 0; i < seed; ++i) codes.push_back(static_cast<std::uint8_t>(rng()));
        const std::size_t d = distance - 1 + literals;  // reaching back over the literals too
        if (length <= 10 && d < 1024) {
          codes.push_back(static_cast<std::uint8_t>(((d >> 3) & 0x60) | ((length - 3) << 2) | literals));
          codes.push_back(static_cast<std::uint8_t>(d));
        } else if (length >= 4 && length <= 67) {
          codes.push_back(static_cast<std::uint8_t>(0x80 | (length - 4)));
          codes.push_back(static_cast<std::uint8_t>((literals << 6) | (d >> 8)));
          codes.push_back(static_cast<std::uint8_t>(d));
        } else {
          codes.push_back(static_cast<std::uint8_t>(0xC0 | (((length - 5) >> 6) & 0x0C) | literals));
          codes.push_back(static_cast<std::uint8_t>(d >> 8));
          codes.push_back(static_cast<std::uint8_t>(d));
          codes.push_back(static_cast<std::uint8_t>(length - 5));
        }
        for (unsigned i = 0; i < literals; ++i) codes.push_back(static_cast<std::uint8_t>(rng()));
        codes.push_back(0xFE);  // stop with two literals
        codes.push_back('y');
        codes.push_back('z');
        SCOPED_TRACE(testing::Message() << "distance " << distance << " length " << length << " literals "
                                        << literals);
        ExpectDecodesLikeTheReference(codes);
        ASSERT_FALSE(HasFailure());
      }
    }
  }
}

TEST(QfsDecode, RunsOfTheSameTwoByteCodeAgreeWithTheReference) {
  // A two-byte code repeated, as text sets are full of: each copy repeats a period made of the
  // previous copy's last bytes and the code's own literals. Every period up to 8, literal count
  // and length, runs of 1 to 9 codes, ended by another code or by the end of the input; also
  // into a buffer of exactly the output's size (whose last bytes the fast path leaves to the
  // exact one).
  std::mt19937 rng(7);
  for (std::size_t distance = 1; distance <= 8; ++distance) {
    for (unsigned literals = 0; literals < 4; ++literals) {
      for (std::size_t length = 3; length <= 10; ++length) {
        for (int run : {1, 2, 3, 9}) {
          for (bool endedByAnotherCode : {false, true}) {
            Bytes codes = {0xE1};  // eight bytes to reach back into
            for (int i = 0; i < 8; ++i) codes.push_back(static_cast<std::uint8_t>(rng()));
            auto twoByteCode = [&](unsigned withLiterals) {
              codes.push_back(static_cast<std::uint8_t>(((length - 3) << 2) | withLiterals));
              codes.push_back(static_cast<std::uint8_t>(distance - 1));
              for (unsigned i = 0; i < withLiterals; ++i) codes.push_back(static_cast<std::uint8_t>(rng()));
            };
            for (int k = 0; k < run; ++k) twoByteCode(literals);
            if (endedByAnotherCode) twoByteCode((literals + 1) & 3);
            codes.push_back(0xFC);
            SCOPED_TRACE(testing::Message() << "distance " << distance << " literals " << literals << " length "
                                            << length << " run " << run << " ended by a code "
                                            << endedByAnotherCode);
            const Bytes reference = ExpectDecodesLikeTheReference(codes);
            ASSERT_FALSE(HasFailure());
            Bytes withTail = codes;
            withTail.resize(codes.size() + 64, 0xEE);
            Bytes exact(reference.size());
            std::size_t produced = 0;
            ASSERT_EQ(QfsDecodeInto(ByteSpan(withTail).first(codes.size()), exact.data(), exact.size(), produced,
                                    exact.size(), 64),
                      QfsResult::Ok);
            ASSERT_EQ(exact, reference);

            // One byte short of room (with junk room after it), or the input cut inside the run's
            // last code: a data error, never bytes past the capacity or taken from past the input.
            Bytes roomy(reference.size() + 64);
            EXPECT_EQ(QfsDecodeInto(ByteSpan(withTail).first(codes.size()), roomy.data(), reference.size() - 1,
                                    produced, roomy.size(), 64),
                      QfsResult::DataError);
            EXPECT_LE(produced, reference.size() - 1);
            if (!endedByAnotherCode && literals > 0) {
              const std::size_t cut = codes.size() - 2;  // without the stop code and the last literal
              Bytes out;
              EXPECT_EQ(QfsDecode(ByteSpan(withTail).first(cut), static_cast<std::uint32_t>(reference.size()), out,
                                  withTail.size() - cut),
                        QfsResult::DataError);
            }
          }
        }
      }
    }
  }
}

TEST(QfsDecode, ACodeNeedingBytesPastItsInputFailsWhateverFollows) {
  // A literal run of 8 with 2 bytes left; the buffer goes on, but those bytes are not the input.
  const Bytes buffer = Seq({0xE0, 'a', 'b', 'c', 'd', 0xE1, 'e', 'f', 'g', 'h', 'i', 'j', 0xFC, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Bytes out;
  EXPECT_EQ(QfsDecode(ByteSpan(buffer).first(8), 12, out, buffer.size() - 8), QfsResult::DataError);
  EXPECT_EQ(ToString(out), "abcd");
}

// Round trips ----------------------------------------------------------------------------------

Bytes RandomBytes(std::size_t n, std::uint32_t seed, unsigned alphabet = 256) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>(rng() % alphabet);
  return b;
}

void ExpectRoundTrip(const Bytes& data) {
  Bytes encoded = QfsEncode(data);
  ASSERT_GE(encoded.size(), kQfsHeaderSize);
  EXPECT_EQ(LoadLE32(encoded.data()), encoded.size());
  EXPECT_EQ(encoded[4], 0x10);
  EXPECT_EQ(encoded[5], 0xFB);
  EXPECT_EQ(LoadBE24(encoded.data() + 6), data.size());
  Bytes out;
  ASSERT_EQ(QfsDecode(ByteSpan(encoded).subspan(kQfsHeaderSize), static_cast<std::uint32_t>(data.size()), out),
            QfsResult::Ok);
  ASSERT_TRUE(out == data);
  Bytes reference;
  ASSERT_TRUE(ReferenceDecode(ByteSpan(encoded).subspan(kQfsHeaderSize), reference));
  ASSERT_TRUE(reference == data);
}

TEST(QfsRoundTrip, SmallAndEmptyInputs) {
  for (std::size_t n = 0; n <= 40; ++n) {
    SCOPED_TRACE(n);
    ExpectRoundTrip(RandomBytes(n, static_cast<std::uint32_t>(n), 3));
    ExpectRoundTrip(Bytes(n, 0x41));
  }
}

TEST(QfsRoundTrip, RepetitiveRandomAndStructuredData) {
  struct Case {
    const char* name;
    Bytes data;
  };
  Bytes text;
  for (int i = 0; i < 5000; ++i) AppendText(text, "Sim " + std::to_string(i % 37) + " likes gardening. ");
  Bytes farRepeat = RandomBytes(140000, 9);  // repeats at distances near the 131072 limit
  for (std::size_t i = 131072; i < farRepeat.size(); ++i) farRepeat[i] = farRepeat[i - 131072];
  Bytes midRepeat = RandomBytes(40000, 10);  // repeats past 1024 and 16384
  for (std::size_t i = 20000; i < midRepeat.size(); ++i) midRepeat[i] = midRepeat[i - (i % 2 ? 16384 : 2000)];
  const Case cases[] = {
      {"zeros", Bytes(300000, 0)},
      {"period 2", [] { Bytes b; for (int i = 0; i < 100000; ++i) b.push_back(i % 2 ? 'a' : 'b'); return b; }()},
      {"period 7", [] { Bytes b; for (int i = 0; i < 100000; ++i) b.push_back(static_cast<std::uint8_t>(i % 7)); return b; }()},
      {"incompressible", RandomBytes(200000, 1)},
      {"small alphabet", RandomBytes(200000, 2, 4)},
      {"text", text},
      {"far repeats", farRepeat},
      {"mid-range repeats", midRepeat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRoundTrip(c.data);
  }
}

#ifdef VANDREL_PEER_REFPACK
// The peer codec as a second opinion: what we write, it reads, and what it writes, we read.
TEST(QfsRoundTrip, ThePeerCodecReadsOurOutputAndWeReadItsOutput) {
  Bytes text;
  for (int i = 0; i < 3000; ++i) AppendText(text, "Sim " + std::to_string(i % 37) + " likes gardening. ");
  Bytes records(88 * 200, 0);
  for (std::size_t i = 0; i < records.size(); i += 88) StoreLE32(records.data() + i + 8, static_cast<std::uint32_t>(i));
  const Bytes inputs[] = {Bytes(1, 7),           Bytes(5000, 0),          RandomBytes(70000, 4),
                          RandomBytes(50000, 5, 3), text,                 records,
                          RandomBytes(200000, 6, 16)};
  for (const Bytes& data : inputs) {
    SCOPED_TRACE(data.size());
    const Bytes ours = QfsEncode(data);
    Bytes peerOut(data.size() + 1);
    ASSERT_TRUE(qfs_decompress(ours.data(), static_cast<int>(ours.size()), peerOut.data(),
                               static_cast<int>(data.size())));
    peerOut.resize(data.size());
    EXPECT_TRUE(peerOut == data);

    Bytes theirs(data.size() + data.size() / 8 + 64);
    const int written = qfs_compress(data.data(), static_cast<int>(data.size()), theirs.data(),
                                     static_cast<int>(theirs.size()));
    ASSERT_GT(written, 0);
    Bytes out;
    ASSERT_EQ(QfsDecode(ByteSpan(theirs).subspan(kQfsHeaderSize, static_cast<std::size_t>(written) - kQfsHeaderSize),
                        static_cast<std::uint32_t>(data.size()), out),
              QfsResult::Ok);
    EXPECT_TRUE(out == data);
  }
}
#endif

TEST(QfsCompress, StoresUncompressedWhatTheFormatCannotCarry) {
  // A compressed form whose stated size equals its stored size would be read back verbatim.
  Bytes base = RandomBytes(4000, 3, 16);
  bool found = false;
  for (std::size_t n = 16; n < base.size() && !found; ++n) {
    Bytes data(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(n));
    if (QfsEncode(data).size() == n) {
      found = true;
      EXPECT_FALSE(QfsCompress(data).has_value()) << n;
    } else {
      EXPECT_TRUE(QfsCompress(data).has_value()) << n;
    }
  }
  EXPECT_TRUE(found) << "no input length hit the size collision; widen the search";

  Bytes limit(kQfsMaxUncompressedSize, 0x20);
  EXPECT_FALSE(QfsCompress(limit).has_value());
  limit.pop_back();
  auto encoded = QfsCompress(limit);
  ASSERT_TRUE(encoded.has_value());
  Bytes out;
  ASSERT_EQ(QfsDecode(ByteSpan(*encoded).subspan(kQfsHeaderSize), static_cast<std::uint32_t>(limit.size()), out),
            QfsResult::Ok);
  EXPECT_TRUE(out == limit);
}

// The contents verify and the save take from one scratch buffer, reused across every kind of
// resource (left holding longer output than the next one needs), must be ExtractResource's verdict
// and, when it succeeds, its bytes.
TEST(ResourceContents, GivesExtractResourcesVerdictAndBytes) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "relationship " + std::to_string(i % 7) + "; ";
  const Bytes plain(text.begin(), text.end());
  const Bytes good = QfsEncode(plain);
  auto withStated = [&](std::uint32_t stated) {
    Bytes r = good;
    r[kQfsSizeOffset] = static_cast<std::uint8_t>(stated >> 16);
    r[kQfsSizeOffset + 1] = static_cast<std::uint8_t>(stated >> 8);
    r[kQfsSizeOffset + 2] = static_cast<std::uint8_t>(stated);
    return r;
  };
  Bytes cut = good;  // the last codes cut off
  cut.resize(cut.size() - 3);
  Bytes before = good;  // the first back-reference reaches before the start of the output
  before[kQfsHeaderSize] = 0x00;
  before[kQfsHeaderSize + 1] = 0xFF;
  Bytes tiny = {0x0D, 0, 0, 0, 0x10, 0xFB, 0, 0, 3, 0xFF, 'a', 'b', 'c'};  // 3 bytes from a stop code
  struct Case {
    const char* name;
    Bytes resource;
    ExtractResult expected;
    std::uint32_t size = 0;  // the entry's size, when not the resource's
  };
  const Case cases[] = {
      {"compressed", good, ExtractResult::Ok},
      {"only a stop code", tiny, ExtractResult::Ok},
      {"stored as it is", plain, ExtractResult::Ok},
      {"shorter than a header", Bytes{1, 2, 3}, ExtractResult::Ok},
      {"stated one byte more", withStated(static_cast<std::uint32_t>(plain.size() + 1)), ExtractResult::SizeMismatch},
      {"stated one byte less", withStated(static_cast<std::uint32_t>(plain.size() - 1)), ExtractResult::SizeMismatch},
      {"stated size no code can reach", withStated(0xFFFFFF), ExtractResult::DataError},
      {"last codes cut off", cut, ExtractResult::DataError},
      {"back-reference before the output", before, ExtractResult::DataError},
      {"reaching past the file", good, ExtractResult::DataError, static_cast<std::uint32_t>(good.size() + 60)},
  };
  Bytes scratch;
  NullMessageSink quiet;
  for (const bool bytesFollow : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (bytesFollow ? ", more bytes after it" : ""));
      // The resource inside a file, after a few bytes, and with or without more after it.
      Bytes file = c.resource;
      file.insert(file.begin(), 5, 0xEE);
      if (bytesFollow) file.resize(file.size() + 40, 0x00);
      const IndexEntry entry{1, 2, 3, 0, 5, c.size ? c.size : static_cast<std::uint32_t>(c.resource.size())};
      Bytes out;
      ASSERT_EQ(ExtractResource(file, entry, out, quiet), c.expected);
      const std::optional<ByteSpan> contents = ResourceContents(file, entry, scratch);
      ASSERT_EQ(contents.has_value(), c.expected == ExtractResult::Ok);
      if (contents) {
        EXPECT_EQ(Bytes(contents->begin(), contents->end()), out);
      }
    }
  }
}

}  // namespace
}  // namespace vandrel
