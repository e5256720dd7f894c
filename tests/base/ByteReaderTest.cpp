/*
 * Pins down how ByteReader moves through a buffer and how it fails: a read that does not fit
 * returns zero or empty and sets a lasting failure.
 */
#include <gtest/gtest.h>

#include "base/Bytes.h"

namespace vandrel {
namespace {

TEST(ByteReader, ReadsLittleAndBigEndianAndStopsAtTheEnd) {
  // Nine bytes are used up exactly by 4 + 2 + 3. The tenth read returns 0, which looks like data,
  // so ok() has to be asked.
  const Bytes data{0x01, 0x02, 0x03, 0x04, 0x10, 0xFB, 0x00, 0x01, 0x02};
  ByteReader r(data);
  EXPECT_EQ(r.U32(), 0x04030201u);
  EXPECT_EQ(r.U16(), 0xFB10u);
  EXPECT_EQ(r.BE24(), 0x000102u);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.U8(), 0u);
  EXPECT_FALSE(r.ok());
}

TEST(ByteReader, FailureIsStickyAndNothingIsReadPastTheEnd) {
  const Bytes data{0xAA, 0xBB, 0xCC};
  ByteReader r(data);
  EXPECT_EQ(r.U32(), 0u);  // only three bytes: fails without moving
  EXPECT_FALSE(r);
  EXPECT_EQ(r.U8(), 0u);  // later reads fail too, even though a byte remains
  EXPECT_TRUE(r.Block(1).empty());

  ByteReader s(data);
  EXPECT_FALSE(s.Seek(4));
  ByteReader t(data);
  // The position just past the last byte is a valid target; one further is not.
  EXPECT_TRUE(t.Seek(3));
  EXPECT_TRUE(t.AtEnd());
}

TEST(ByteReader, CStringNeedsItsTerminator) {
  const Bytes data{'a', 'b', 0, 'c'};
  ByteReader r(data);
  EXPECT_EQ(r.CString(), "ab");
  EXPECT_EQ(r.position(), 3u);
  EXPECT_EQ(r.CString(), "");
  EXPECT_FALSE(r);
}

}  // namespace
}  // namespace vandrel
