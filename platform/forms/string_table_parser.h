#pragma once

// Reads the string table's text form: one entry per line, the id, a tab and the
// text in double quotes (everything between the first and the last quote, blanks
// included). Empty lines and lines starting with # are skipped.

#include <QByteArray>
#include <QString>
#include <map>

namespace forms {

struct ParsedStringTable {
    std::map<int, QString> texts;
    // Empty when every line was well formed; otherwise names the first bad line.
    QString error;
};

ParsedStringTable parseStringTable(const QByteArray& content);

// The path of the table compiled into the program.
inline const QString kStringTableResource = QStringLiteral(":/tessel/strings.txt");

} // namespace forms
