#include "platform/forms/string_table.h"
#include "platform/forms/string_table_parser.h"

#include <QFile>
#include <QtGlobal>

namespace forms {

namespace {

// A table that is missing or malformed is a broken build: stop at once rather
// than show empty captions.
std::map<int, QString> loadCompiledTable()
{
    QFile file(kStringTableResource);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The string table %s is missing from the build", qPrintable(kStringTableResource));
    ParsedStringTable table = parseStringTable(file.readAll());
    if (!table.error.isEmpty())
        qFatal("The string table is malformed: %s", qPrintable(table.error));
    return std::move(table.texts);
}

} // namespace

QString loadString(int id)
{
    static const std::map<int, QString> table = loadCompiledTable();
    const auto found = table.find(id);
    return found == table.end() ? QString() : found->second;
}

} // namespace forms
