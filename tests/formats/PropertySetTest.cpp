#include <gtest/gtest.h>

#include "base/MessageSink.h"
#include "formats/PropertySet.h"

namespace vandrel {
namespace {

constexpr std::uint32_t kUInt = 0xEB61E4F7;
constexpr std::uint32_t kStr = 0x0B8BEA18;
constexpr std::uint32_t kFlt = 0xABC78708;

struct Prop {
  Prop(std::uint32_t t, std::string n, std::uint32_t num = 0, std::string txt = {})
      : type(t), name(std::move(n)), number(num), text(std::move(txt)) {}
  std::uint32_t type;
  std::string name;
  std::uint32_t number;
  std::string text;
};

Bytes MakeBinarySet(const std::vector<Prop>& props, std::optional<std::int32_t> count = std::nullopt) {
  Bytes data;
  AppendLE32(data, 0xCBE750E0);
  AppendLE16(data, 0x1234);
  AppendLE32(data, static_cast<std::uint32_t>(count.value_or(static_cast<std::int32_t>(props.size()))));
  for (const auto& p : props) {
    AppendLE32(data, p.type);
    AppendLE32(data, static_cast<std::uint32_t>(p.name.size()));
    AppendText(data, p.name);
    if (p.type == kStr) {
      AppendLE32(data, static_cast<std::uint32_t>(p.text.size()));
      AppendText(data, p.text);
    } else {
      AppendLE32(data, p.number);
    }
  }
  return data;
}

std::string Summary(const std::vector<Property>& props) {
  std::string s;
  for (const auto& p : props) {
    s += p.Name + "=" + (p.Kind == PropertyKind::String ? "'" + p.Text + "'" : std::to_string(p.Number)) +
         (p.Kind == PropertyKind::Float ? "f" : "") + ";";
  }
  return s;
}

TEST(PropertySet, BinaryWalk) {
  const std::vector<Prop> props{{kUInt, "age", 19}, {kStr, "hair", 0, "brown"}, {kFlt, "w", 0x3F800000}, {kStr, "e", 0, ""}};
  const Bytes full = MakeBinarySet(props);
  Bytes unknownType = MakeBinarySet({{kUInt, "a", 1}, {0x12345678, "b", 2}, {kUInt, "c", 3}});
  Bytes wrongTag = full;
  wrongTag[0] ^= 1;
  struct Case {
    const char* name;
    Bytes data;
    const char* expected;
  };
  const Case cases[] = {
      {"all three types", full, "age=19;hair='brown';w=1065353216f;e='';"},
      {"unknown type ends the walk", unknownType, "a=1;"},
      {"count 0", MakeBinarySet(props, 0), ""},
      {"negative count", MakeBinarySet(props, -3), ""},
      {"count beyond the data", MakeBinarySet(props, 1000000), "age=19;hair='brown';w=1065353216f;e='';"},
      {"cut inside a string", Bytes(full.begin(), full.begin() + 40), "age=19;"},
      {"cut inside a name", Bytes(full.begin(), full.begin() + 20), ""},
      {"wrong tag", wrongTag, ""},
      {"too short for a count", Bytes(full.begin(), full.begin() + 8), ""},
      {"empty", Bytes{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Summary(WalkPropertySet(c.data)), c.expected) << c.name;

  const auto walked = WalkPropertySet(full);
  ASSERT_EQ(walked.size(), 4u);
  EXPECT_EQ(ToString(ByteSpan(full).subspan(walked[1].TextPosition, 5)), "brown");
}

TEST(PropertySet, VersionText) {
  struct Case {
    std::vector<Prop> props;
    const char* text;
  };
  const Case cases[] = {
      {{{kStr, "0", 0, "1.2"}, {kStr, "1", 0, "Build 7"}}, "1.2 - Build 7"},
      {{{kStr, "0", 0, "1.2"}}, ""},                                       // no "1": empty
      {{{kStr, "1", 0, "B"}}, " - B"},
      {{{kUInt, "0", 5}, {kUInt, "1", 6}}, " - "},                         // numbers give empty texts
      {{{kStr, "0", 0, "a"}, {kStr, "1", 0, "b"}, {kStr, "0", 0, "c"}}, "c - b"},  // the last one counts
  };
  for (const auto& c : cases) EXPECT_EQ(VersionText(ReadVersionValues(MakeBinarySet(c.props))), c.text);
}

TEST(PropertySet, CharacterProperties) {
  CharacterProperties p;
  ReadCharacterProperties(MakeBinarySet({{kUInt, "age", 0x00010013},
                                         {kFlt, "gender", 1},
                                         {kStr, "skincolor", 0, "s"},
                                         {kUInt, "haircolor", 4},
                                         {kStr, "EyeColor", 0, "wrong case"},
                                         {kStr, "eyecolor", 0, "e"}}),
                          p);
  EXPECT_EQ(p.Age, 0x13);
  EXPECT_EQ(p.Gender, 1);
  EXPECT_EQ(p.SkinColor, "s");
  EXPECT_EQ(p.HairColor, "");
  EXPECT_EQ(p.EyeColor, "e");

  CharacterProperties untouched;
  untouched.SkinColor = "kept";
  ReadCharacterProperties(Bytes{'<', '?', 'x', 'm', 'l'}, untouched);
  EXPECT_EQ(untouched.Age, -1);
  EXPECT_EQ(untouched.Gender, -1);
  EXPECT_EQ(untouched.SkinColor, "kept");

  CharacterProperties fromString;
  ReadCharacterProperties(MakeBinarySet({{kStr, "age", 0, "12"}}), fromString);
  EXPECT_EQ(fromString.Age, 0);
}

TEST(PropertySet, ColorPatchKeepsLengths) {
  const std::string stored(36, 'a');
  const std::string model(36, 'b');
  Bytes data = MakeBinarySet({{kStr, "skincolor", 0, stored},
                              {kStr, "haircolor", 0, "short"},
                              {kUInt, "eyecolor", 3},
                              {kStr, "eyecolor", 0, stored}});
  const Bytes before = data;
  CollectingMessageSink messages;
  PatchColorTexts(data, model, model, "not 36 long", messages);
  ASSERT_EQ(data.size(), before.size());
  const auto props = WalkPropertySet(data);
  EXPECT_EQ(props[0].Text, model);
  EXPECT_EQ(props[1].Text, "short");
  EXPECT_EQ(props[3].Text, stored);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"Data Length Mismatch (chHairColor)"});
}

TEST(PropertySet, TextFormLookup) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<cGZPropertySetString>\n"
      "  <AnyString key=\"6\" type=\"0x0b8bea18\"> a &amp; b </AnyString>\n"
      "  <AnyString key=\"10\" type=\"0x0b8bea18\">ten</AnyString>\n"
      "  <AnyString key=\"2\" type=\"0x0b8bea18\"/>\n"
      "  <AnyString key=\"3\" type=\"0x0b8bea18\"></AnyString>\n"
      "  <AnyString key=\"4\"  type=\"0x0b8bea18\">spaced</AnyString>\n"
      "  <AnyString key=\"5\" type=\"0x0b8bea18\">first</AnyString><AnyString key=\"5\" type=\"0x0b8bea18\">second</AnyString>\n"
      "  <AnyUint32 key=\"subtype\" type=\"0xeb61e4f7\">7</AnyUint32>\n"
      "  <AnyString key=\"7\" type=\"0x0b8bea18\">multi</AnyUint32>line</AnyString>\n"
      "  <AnyString key=\"8\" type=\"0x0b8bea18\">never closed\n"
      "</cGZPropertySetString>";
  struct Case {
    const char* key;
    TextValueKind kind;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"6", TextValueKind::AnyString, " a &amp; b "},  // no decoding, no trimming
      {"1", TextValueKind::AnyString, std::nullopt},   // key="10" is another key
      {"10", TextValueKind::AnyString, "ten"},
      {"2", TextValueKind::AnyString, std::nullopt},   // self-closing
      {"3", TextValueKind::AnyString, std::nullopt},   // empty
      {"4", TextValueKind::AnyString, std::nullopt},   // not the exact opening tag
      {"5", TextValueKind::AnyString, "first"},
      {"subtype", TextValueKind::AnyUint32, "7"},
      {"subtype", TextValueKind::AnyString, std::nullopt},
      {"7", TextValueKind::AnyString, "multi</AnyUint32>line"},
      {"8", TextValueKind::AnyString, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LookUpTextValue(text, c.key, c.kind), c.value) << c.key;
  EXPECT_EQ(LookUpTextValue("<AnyString key=\"6\" type=\"0x0b8bea18\"", "6", TextValueKind::AnyString), std::nullopt);
  EXPECT_TRUE(IsTextPropertySet(AsBytes(text)));
  EXPECT_FALSE(IsBinaryPropertySet(AsBytes(text)));
}

}  // namespace
}  // namespace vandrel
