/*
 * Checks the program's string table two ways. First, loadString must return certain texts exactly.
 * Second, the table resource is parsed with parseStringTable and must hold one non-blank text for
 * every id from kFirstStringId to kLastStringId, agree with loadString, and give empty text for
 * ids outside that range. The parser tests then fix the line format, which is an id, a tab and a
 * quoted text: a bad line yields an error naming its line and no texts at all, and everything
 * between the outer quotes is kept verbatim.
 */
#include "platform/forms/string_table.h"
#include "platform/forms/string_table_parser.h"

#include <QFile>
#include <gtest/gtest.h>

namespace forms {
namespace {

// Pairs a string id with the exact text loadString must return for it.
struct ExactText {
    int id;
    const char* text;
};

// Texts whose every character matters: trailing blanks that other texts are
// appended to, typos kept on purpose, and whole messages.
const ExactText kExactTexts[] = {
    {1001, "Device"},
    {1009, "Link Quality:     "},
    {1013, "Signal Strength:  "},
    {1049, "Fragmentation Threshold "},
    {1050, "RTS/CTS Threshold "},
    {1070, "(Disabled)"},
    {1071, "The list contains available Access Points and their features. To update the list, "
           "click 'Search' button. You can select a desired Access Point from the list, and "
           "click 'Connect' button to the specified Access Point."},
    {1072, "Tessel USB Utility"},
    {1073, "Tessel USB Utility"},
    {1074, "is already running!!"},
    {1075, "Tessel USB Utility is already running!!"},
    {1076, "The Network Device included data encryption information.Are you sure connect to the device ?"},
    {1082, "Invalid character,please input Key"},
    {1086, "Please re-enter Key "},
    {1087, "Creatre With PassPhrase"},
    {1089, "The PassPhrase is not given, please specify the desired PassPhrase."},
    {1105, "Wireless Network Adapter Fail!!!"},
    {1106, "This screen displays the MAC address of the wireless stations that are connected to "
           "the Tessel. To update the list, click 'Refresh' button."},
    {1112, "Basic Rate"},
};

TEST(StringTable, TextsAreExact)
{
    // Expected texts are decoded as UTF-8 before they are compared.
    for (const ExactText& expected : kExactTexts)
        EXPECT_EQ(loadString(expected.id), QString::fromUtf8(expected.text)) << "id " << expected.id;
}

TEST(StringTable, HoldsExactlyTheIdRangeAndNothingElse)
{
    QFile file(kStringTableResource);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw resource bytes go to the same parser, so the file itself is checked as well as the
    // lookup.
    const ParsedStringTable table = parseStringTable(file.readAll());
    ASSERT_TRUE(table.error.isEmpty()) << table.error.toStdString();

    std::vector<int> ids;
    // texts is a std::map, so the ids come out in ascending order. Comparing them with a
    // consecutive list catches both gaps and extra ids.
    for (const auto& [id, text] : table.texts) {
        ids.push_back(id);
        EXPECT_FALSE(text.trimmed().isEmpty()) << "id " << id;
        EXPECT_EQ(loadString(id), text) << "id " << id;
    }
    std::vector<int> expectedIds;
    for (int id = kFirstStringId; id <= kLastStringId; ++id)
        expectedIds.push_back(id);
    EXPECT_EQ(ids, expectedIds);

    // Ids below and above the range, including 0 and -1, must give an empty QString.
    for (int outside : {-1, 0, kFirstStringId - 1, kLastStringId + 1})
        EXPECT_TRUE(loadString(outside).isEmpty()) << "id " << outside;
}

TEST(StringTableParser, RejectsMalformedLines)
{
    struct Case {
        const char* content;
        const char* lineNamed;
    };
    // Every case must fail with an error that names the line, and must keep no texts even when
    // earlier lines were valid.
    const Case cases[] = {
        {"1001 \"Device\"", "line 1"},            // blank instead of the tab
        {"1001\tDevice", "line 1"},               // no quotes
        {"1001\t\"Device", "line 1"},             // closing quote missing
        {"1001\t\"Device\" ", "line 1"},          // something after the closing quote
        {"1001\t\"Device\"\r\n", "line 1"},       // carriage return after it
        {"1001\t\"", "line 1"},                   // a single quote is no quoted text
        {"\t\"Device\"", "line 1"},               // no id
        {"10a1\t\"Device\"", "line 1"},           // id not a number
        {"-1\t\"Device\"", "line 1"},             // signs are not ids
        {"1001\t\"A\"\n# note\n1001\t\"B\"", "line 3"}, // the same id twice
    };
    for (const Case& c : cases) {
        const ParsedStringTable table = parseStringTable(c.content);
        EXPECT_TRUE(table.error.contains(QLatin1String(c.lineNamed))) << c.content << " -> "
                                                                      << table.error.toStdString();
        EXPECT_TRUE(table.texts.empty()) << c.content;
    }
}

TEST(StringTableParser, KeepsEverythingBetweenTheOuterQuotes)
{
    // The first and last quotes of a line delimit the text, so inner quotes and leading blanks
    // stay. "" gives an empty text, comment and blank lines are skipped, and the last line needs
    // no newline.
    const ParsedStringTable table =
        parseStringTable("# comment\n\n7\t\"  say \"hi\" \"\n8\t\"\"\n9\t\"last\"");
    ASSERT_TRUE(table.error.isEmpty()) << table.error.toStdString();
    const std::map<int, QString> expected = {
        {7, QStringLiteral("  say \"hi\" ")}, {8, QString()}, {9, QStringLiteral("last")}};
    EXPECT_EQ(table.texts, expected);
}

} // namespace
} // namespace forms
