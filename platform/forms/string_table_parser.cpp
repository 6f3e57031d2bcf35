/*
 * Splits the content into lines and turns each entry line into an id and its text; the first bad
 * line stops the parse, empties the table and names that line, counted from one, in the error.
 */
#include "platform/forms/string_table_parser.h"

#include <QList>

namespace forms {

namespace {

// The id of a line, or -1 when it is not a plain decimal number of at most
// nine digits.
int parseId(const QByteArray& field)
{
    // Nine digits always fit in an int, so toInt cannot overflow.
    if (field.isEmpty() || field.size() > 9)
        return -1;
    for (char c : field) {
        if (c < '0' || c > '9')
            return -1;
    }
    return field.toInt();
}

} // namespace

ParsedStringTable parseStringTable(const QByteArray& content)
{
    ParsedStringTable table;
    const QList<QByteArray> lines = content.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty() || line.startsWith('#'))
            continue;

        const auto fail = [&](const char* why) {
            table.texts.clear();
            table.error = QStringLiteral("line %1: %2: %3")
                              .arg(i + 1)
                              .arg(QLatin1String(why), QString::fromUtf8(line));
            return table;
        };

        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            return fail("no tab after the id");
        const int id = parseId(line.left(tab));
        if (id < 0)
            return fail("the id is not a number");
        // Example: 1001, a tab and "Ready " give id 1001 with the text Ready and its trailing
        // blank.
        const QByteArray quoted = line.mid(tab + 1);
        if (quoted.size() < 2 || !quoted.startsWith('"') || !quoted.endsWith('"'))
            return fail("the text is not in double quotes");
        // emplace keeps the first text of an id and reports the second, which fails the whole
        // table.
        if (!table.texts.emplace(id, QString::fromUtf8(quoted.mid(1, quoted.size() - 2))).second)
            return fail("the id appears twice");
    }
    return table;
}

} // namespace forms
