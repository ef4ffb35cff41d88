/*
 * Builds layout documents as strings, writes them under a scoped data home and reads dialog 201
 * with its Standard group back through ReadLayoutFile. It then checks which dialog, group, control
 * and string entries reach the DialogInfo record and which are skipped. The helpers always emit
 * complete elements, so each case only spells out the attribute it changes or leaves out. Several
 * cases start from a stale record to show that a read clears it first, whatever the outcome.
 */
#include "layout/LayoutReader.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

using Attributes = std::map<std::string, std::string>;

// Attributes come out in std::map order, so their order in the text is alphabetical; an empty body
// gives a self-closing element.
std::string Element(const std::string& name, const Attributes& attributes, const std::string& body = "") {
    std::string xml = "<" + name;
    for (const auto& [key, value] : attributes)
        xml += " " + key + "=\"" + value + "\"";
    return body.empty() ? xml + "/>" : xml + ">" + body + "</" + name + ">";
}

// A complete CtrlInfo; `changes` replaces values, `omit` leaves attributes out.
std::string Ctrl(int id, const Attributes& changes = {}, const std::set<std::string>& omit = {}) {
    // Every attribute a control needs is present by default; the text and description carry the
    // id, so a test can tell which duplicate won.
    Attributes attributes{{"CtrlID", std::to_string(id)},
                          {"CtrlBGPath", "\\Pic\\b.png"},
                          {"CtrlBGStatusCount", "4"},
                          {"CtrlBGColor", "1,2,3"},
                          {"CtrlBorderColor", "4,5,6"},
                          {"CtrlPaintMode", "4"},
                          {"CtrlClass", "StandardButton"},
                          {"CtrlStyle", "WS_CHILD|WS_VISIBLE"},
                          {"CtrlPosType", "3"},
                          {"CtrlPos", "1,2,3,4"},
                          {"CtrlShow", "5"},
                          {"CtrlText", "text " + std::to_string(id)},
                          {"CtrlTextOffSet", "7,8"},
                          {"CtrlTextColor", "9,10,11"},
                          {"CtrlFont", "Sans"},
                          {"CtrlFontSize", "12"},
                          {"CtrlDiscrip", "about " + std::to_string(id)}};
    for (const auto& [key, value] : changes)
        attributes[key] = value;
    for (const std::string& key : omit)
        attributes.erase(key);
    return Element("CtrlInfo", attributes);
}

std::string Group(const std::string& body, const std::string& name = "Standard") {
    // A blank body is passed as one space, so the group is always written with an opening and a
    // closing tag.
    return Element(name,
                   {{"DialogBGPath", "\\Tools\\Picture\\bg.png"},
                    {"DialogBGColor", "255,255,255"},
                    {"DlgPaintMode", "8"},
                    {"DlgTextOffSet", "1,2"},
                    {"DlgTextColor", "6,65,105"},
                    {"DialogFont", "宋体"},
                    {"DialogFontSize", "12"},
                    {"DialogPos", "0,0,328,245"}},
                   body.empty() ? " " : body);
}

std::string Dialog(const std::string& id, const std::string& text, const std::string& body) {
    return Element("DialogInfo", {{"DialogID", id}, {"DialogText", text}, {"DialogDiscrip", "d"}}, body);
}

std::string String(const std::string& id, const std::string& value) {
    return Element("StringInfo", {{"StringID", id}, {"StringValue", value}});
}

std::string Document(const std::string& dialogs) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><WindowInformation>" + dialogs + "</WindowInformation>";
}

class LayoutReader : public testing::Test {
protected:
    // Each call overwrites the same layout.xml in the data home; binary mode keeps the bytes
    // exactly as given.
    std::string Write(const std::string& xml) {
        const std::string path = (home_.Path() / "layout.xml").string();
        std::ofstream(path, std::ios::binary) << xml;
        return path;
    }
    bool Read(const std::string& xml) { return ReadLayoutFile(info_, Write(xml), 201, "Standard"); }
    // Relative background paths resolve against this directory, with backslashes turned into
    // slashes, as the expected values below show.
    std::string Base() const { return home_.Path().string(); }

    ScopedDataHome home_;
    DialogInfo info_;
};

// Fills plain fields and both tables, so a test can see that a read starts from an empty record
// instead of merging into old data.
DialogInfo Stale() {
    DialogInfo stale;
    stale.DialogID = 7;
    stale.DialogText = "old";
    stale.DialogBGColor = "1,1,1";
    stale.DialogBGColorRgb = 0x010101;
    stale.DialogPos = {1, 1, 2, 2};
    stale.ctrlInfoMap[1] = CtrlInfo{};
    stale.stringInfoMap["k"] = "v";
    return stale;
}

} // namespace

TEST_F(LayoutReader, ReadsOneDialogIntoTheRecord) {
    ASSERT_TRUE(Read(Document(Dialog("201", "Title", Group(Ctrl(2101)) + String("KEY", "value")))));
    EXPECT_EQ(info_.DialogID, 201);
    EXPECT_EQ(info_.DialogText, "Title");
    EXPECT_EQ(info_.DialogDiscrip, "d");
    // The backslash path \Tools\Picture\bg.png becomes a path under the data home with forward
    // slashes.
    EXPECT_EQ(info_.DialogBGPath, Base() + "/Tools/Picture/bg.png");
    EXPECT_EQ(info_.DialogBGColor, "255,255,255");
    EXPECT_EQ(info_.DialogBGColorRgb, 0x00FFFFFFu);
    EXPECT_EQ(info_.DlgPaintMode, 8);
    EXPECT_EQ(info_.DlgTextOffSet, (platform::Point{1, 2}));
    EXPECT_EQ(info_.DlgTextColor, "6,65,105");
    EXPECT_EQ(info_.DlgTextColorRgb, platform::MakeColorRef(6, 65, 105));
    EXPECT_EQ(info_.DialogFont, "宋体");
    EXPECT_EQ(info_.DialogFontSize, 12);
    EXPECT_EQ(info_.DialogPos, (platform::Rect{0, 0, 328, 245}));
    EXPECT_EQ(info_.stringInfoMap, (StringInfoMap{{"KEY", "value"}}));

    CtrlInfo expected;
    expected.CtrlID = 2101;
    expected.CtrlBGPath = Base() + "/Pic/b.png";
    expected.CtrlBGStatusCount = 4;
    expected.CtrlBGColor = "1,2,3";
    expected.CtrlBGColorRgb = platform::MakeColorRef(1, 2, 3);
    expected.CtrlBorderColor = "4,5,6";
    expected.CtrlBorderColorRgb = platform::MakeColorRef(4, 5, 6);
    expected.CtrlPaintMode = 4;
    expected.CtrlClass = "StandardButton";
    expected.CtrlStyle = 0x50000000;
    expected.CtrlDiscrip = "about 2101";
    expected.CtrlText = "text 2101";
    expected.CtrlTextColor = "9,10,11";
    expected.CtrlTextColorRgb = platform::MakeColorRef(9, 10, 11);
    expected.CtrlTextOffSet = {7, 8};
    expected.CtrlFont = "Sans";
    expected.CtrlFontSize = 12;
    expected.CtrlPosType = 3;
    // CtrlPos 1,2,3,4 is left, top, width and height, hence right 4 and bottom 6.
    expected.CtrlPos = {1, 2, 4, 6};
    expected.CtrlShow = 5;
    ASSERT_EQ(info_.ctrlInfoMap.size(), 1u);
    EXPECT_TRUE(info_.ctrlInfoMap.at(2101) == expected);
}

TEST_F(LayoutReader, EmptyPathGivesFalseAndAnEmptyRecord) {
    info_ = Stale();
    // Unlike the unreadable files below, an empty path returns false; either way the stale record
    // is cleared.
    EXPECT_FALSE(ReadLayoutFile(info_, "", 201, "Standard"));
    EXPECT_TRUE(info_ == DialogInfo{});
}

TEST_F(LayoutReader, UnreadableFilesGiveTrueAndAnEmptyRecord) {
    std::filesystem::create_directory(home_.Path() / "folder");
    ASSERT_EQ(mkfifo((home_.Path() / "fifo").c_str(), 0600), 0);
    // A missing file, a directory, a FIFO, an endless device, a document with trailing garbage, a
    // truncated one, an empty file and a lone UTF-8 byte order mark each still return true, and
    // the record stays empty even where a complete dialog came before the error.
    const std::string cases[] = {
        (home_.Path() / "missing.xml").string(),
        (home_.Path() / "folder").string(),
        (home_.Path() / "fifo").string(),
        "/dev/zero",
        Write(Document(Dialog("201", "t", Group(Ctrl(1))) + "<unclosed>")),
        Write("<WindowInformation><DialogInfo DialogID=\"201\""),
        Write(""),
        Write("\xEF\xBB\xBF"),
    };
    for (const std::string& path : cases) {
        info_ = Stale();
        EXPECT_TRUE(ReadLayoutFile(info_, path, 201, "Standard")) << path;
        EXPECT_TRUE(info_ == DialogInfo{}) << path;
    }
}

TEST_F(LayoutReader, DialogIdIsReadAsANumber) {
    // DialogID follows the ParseNumber rules, so leading zeros, trailing text, a leading space and
    // a plus sign all match 201.
    for (const char* id : {"0201", "201abc", " 201", "+201"}) {
        ASSERT_TRUE(Read(Document(Dialog(id, "match", ""))));
        EXPECT_EQ(info_.DialogText, "match") << id;
        EXPECT_EQ(info_.DialogID, 201) << id;
    }
}

TEST_F(LayoutReader, OtherDialogsAreSkippedWhole) {
    // Dialog 202 comes first and holds a control and a string; none of it may reach the record for
    // 201.
    ASSERT_TRUE(Read(
        Document(Dialog("202", "other", Group(Ctrl(1)) + String("A", "a")) + Dialog("201", "mine", String("B", "b")))));
    EXPECT_EQ(info_.DialogText, "mine");
    EXPECT_TRUE(info_.ctrlInfoMap.empty());
    EXPECT_EQ(info_.stringInfoMap, (StringInfoMap{{"B", "b"}}));
}

TEST_F(LayoutReader, WithoutTheGroupOnlyTextsAndStringsAreRead) {
    // The group is named Large, not Standard: its controls and dialog attributes are ignored,
    // while the dialog text and strings are still read.
    ASSERT_TRUE(Read(Document(Dialog("201", "t", Group(Ctrl(1), "Large") + String("A", "a")))));
    EXPECT_EQ(info_.DialogText, "t");
    EXPECT_EQ(info_.stringInfoMap.size(), 1u);
    EXPECT_TRUE(info_.ctrlInfoMap.empty());
    EXPECT_TRUE(info_.DialogBGPath.empty());
    EXPECT_EQ(info_.DialogPos, platform::Rect{});
}

TEST_F(LayoutReader, DialogsOfTheSameNumberAddUp) {
    // Both dialogs carry id 201: the later dialog's text replaces the first, but control 2101
    // keeps its first reading, and 2102 from the second dialog is added.
    ASSERT_TRUE(Read(Document(Dialog("201", "first", Group(Ctrl(2101, {{"CtrlText", "one"}}))) +
                              Dialog("201", "second", Group(Ctrl(2101, {{"CtrlText", "two"}}) + Ctrl(2102))))));
    EXPECT_EQ(info_.DialogText, "second");
    ASSERT_EQ(info_.ctrlInfoMap.size(), 2u);
    EXPECT_EQ(info_.ctrlInfoMap.at(2101).CtrlText, "one");
    EXPECT_EQ(info_.ctrlInfoMap.at(2102).CtrlText, "text 2102");
}

TEST_F(LayoutReader, FirstOfEachKeyWinsAndTablesAreOrdered) {
    // 2109 appears twice and before 2101; the table keys come out sorted, and the first occurrence
    // of a control or string id is kept.
    ASSERT_TRUE(Read(Document(Dialog("201", "t",
                                     Group(Ctrl(2109) + Ctrl(2101) + Ctrl(2109, {{"CtrlText", "late"}})) +
                                         String("B", "first") + String("A", "a") + String("B", "second")))));
    std::vector<int32_t> ids;
    for (const auto& [id, ctrl] : info_.ctrlInfoMap)
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{2101, 2109}));
    EXPECT_EQ(info_.ctrlInfoMap.at(2109).CtrlText, "text 2109");
    EXPECT_EQ(info_.stringInfoMap, (StringInfoMap{{"A", "a"}, {"B", "first"}}));
}

TEST_F(LayoutReader, ControlsOnlyBelowTheGroupStringsAnywhereBelowTheDialog) {
    const std::string nested = "<Panel><Row>" + Ctrl(2103) + String("DEEP", "d") + "</Row></Panel>";
    // Control 2100 sits beside the group rather than inside it and is dropped; 2103 and DEEP are
    // nested two levels further down and are both found.
    ASSERT_TRUE(Read(Document(Dialog("201", "t", Ctrl(2100) + Group(Ctrl(2101) + String("IN", "i") + nested)))));
    EXPECT_EQ(info_.ctrlInfoMap.count(2100), 0u);
    EXPECT_EQ(info_.ctrlInfoMap.count(2101), 1u);
    EXPECT_EQ(info_.ctrlInfoMap.count(2103), 1u);
    EXPECT_EQ(info_.stringInfoMap, (StringInfoMap{{"DEEP", "d"}, {"IN", "i"}}));
}

TEST_F(LayoutReader, DialogsCountOnlyAsChildrenOfWindowInformation) {
    // The stray dialog under Other is never taken, even though it also has id 201.
    ASSERT_TRUE(Read("<Root><Other>" + Dialog("201", "stray", "") + "</Other><WindowInformation>" +
                     Dialog("201", "real", "") + "</WindowInformation></Root>"));
    EXPECT_EQ(info_.DialogText, "real");
}

TEST_F(LayoutReader, AMissingAttributeEndsTheReadKeepingWhatCameBefore) {
    // Control 2103 lacks CtrlDiscrip, so the read throws after 2101 and 2102 are stored; 2104 and
    // the string after the group are never reached.
    const std::string xml = Document(Dialog(
        "201", "t", Group(Ctrl(2101) + Ctrl(2102) + Ctrl(2103, {}, {"CtrlDiscrip"}) + Ctrl(2104)) + String("A", "a")));
    try {
        Read(xml);
        FAIL() << "no error";
    } catch (const LayoutError& error) {
        // The message names the missing attribute in quotes and the element in angle brackets.
        EXPECT_NE(std::string(error.what()).find("\"CtrlDiscrip\""), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("<CtrlInfo>"), std::string::npos) << error.what();
    }
    EXPECT_EQ(info_.DialogText, "t");
    EXPECT_EQ(info_.ctrlInfoMap.size(), 2u);
    EXPECT_TRUE(info_.stringInfoMap.empty());
}

TEST_F(LayoutReader, EveryVisitedElementNeedsItsAttributes) {
    struct Case {
        const char* name;
        std::string xml;
    };
    // Each document misses exactly one attribute on an element the reader visits; even a dialog
    // that cannot match needs its DialogID for the comparison.
    const Case cases[] = {
        {"DialogID on another dialog", Document("<DialogInfo DialogText=\"x\" DialogDiscrip=\"y\"/>")},
        {"DialogDiscrip", Document("<DialogInfo DialogID=\"201\" DialogText=\"x\"/>")},
        {"DialogPos", Document(Dialog("201", "t",
                                      "<Standard DialogBGPath=\"\" DialogBGColor=\"\" DlgPaintMode=\"\" "
                                      "DlgTextOffSet=\"\" DlgTextColor=\"\" DialogFont=\"\" "
                                      "DialogFontSize=\"\"/>"))},
        {"CtrlID", Document(Dialog("201", "t", Group(Ctrl(1, {}, {"CtrlID"}))))},
        {"StringValue", Document(Dialog("201", "t", "<StringInfo StringID=\"A\"/>"))},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Read(c.xml), LayoutError) << c.name;

    // Elements the reader does not visit are never looked at, and empty is not absent.
    EXPECT_NO_THROW(Read(Document(Dialog("201", "", Group(Ctrl(1, {{"CtrlText", ""}, {"CtrlBGPath", ""}}))) +
                                  "<DialogInfo DialogID=\"5\"/>" + Dialog("202", "t", "<StringInfo/>"))));
    // The empty CtrlBGPath accepted above resolves to the data home directory itself.
    EXPECT_EQ(info_.ctrlInfoMap.at(1).CtrlBGPath, Base());
}

TEST_F(LayoutReader, AMalformedValueDoesNotInheritThePreviousControl) {
    // Control 2 has malformed or empty colours, position and offset. Its parsed fields come out as
    // zero rather than control 1's values, so each control is read into a fresh record, while the
    // raw colour text is kept as written.
    ASSERT_TRUE(Read(Document(Dialog("201", "t",
                                     Group(Ctrl(1) + Ctrl(2, {{"CtrlBGColor", "1"},
                                                              {"CtrlBorderColor", ""},
                                                              {"CtrlPos", "5"},
                                                              {"CtrlTextColor", "9,9"},
                                                              {"CtrlTextOffSet", "x"}}))))));
    const CtrlInfo& second = info_.ctrlInfoMap.at(2);
    EXPECT_EQ(second.CtrlBGColor, "1");
    EXPECT_EQ(second.CtrlBGColorRgb, 0u);
    EXPECT_EQ(second.CtrlBorderColorRgb, 0u);
    EXPECT_EQ(second.CtrlPos, platform::Rect{});
    EXPECT_EQ(second.CtrlTextColorRgb, 0u);
    EXPECT_EQ(second.CtrlTextOffSet, platform::Point{});
}

TEST_F(LayoutReader, DeepNestingIsWalkedWithoutRecursion) {
    // The 100000 nested elements between the group and the control must be walked without
    // exhausting the stack.
    constexpr int kDepth = 100000;
    std::string deep;
    for (int i = 0; i < kDepth; ++i)
        deep += "<n>";
    deep += Ctrl(2101) + String("DEEP", "d");
    for (int i = 0; i < kDepth; ++i)
        deep += "</n>";
    ASSERT_TRUE(Read(Document(Dialog("201", "t", Group(deep)))));
    EXPECT_EQ(info_.ctrlInfoMap.count(2101), 1u);
    EXPECT_EQ(info_.stringInfoMap.count("DEEP"), 1u);
}

TEST_F(LayoutReader, ReadsFromMemoryLikeFromAFile) {
    const std::string xml = Document(Dialog("201", "t", Group(Ctrl(2101) + Ctrl(2102)) + String("A", "a")));
    ASSERT_TRUE(Read(xml));
    // Starting from a stale record shows that the in-memory reader clears it just as the file
    // reader does.
    DialogInfo fromMemory = Stale();
    ReadLayoutText(fromMemory, xml, 201, "Standard");
    EXPECT_TRUE(fromMemory == info_);
}
