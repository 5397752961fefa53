/*
 * Builds AfxUiText values by decoding the given bytes to a QString once, with the encoding the
 * factory stands for: code page 1252 for FromCp1252, UTF-8 for FromPath and FromSystem.
 */
#include "AfxUiText.h"

#include <QByteArray>
#include <QFile>

#include "AfxCp1252QString.h"

namespace {
QByteArray Bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

AfxUiText AfxUiText::FromCp1252(std::string_view bytes) {
    return AfxUiText(Cp1252ToQString(bytes));
}

AfxUiText AfxUiText::FromPath(std::string_view path) {
    return AfxUiText(QString::fromUtf8(Bytes(path)));
}

AfxUiText AfxUiText::FromSystem(std::string_view message) {
    // Our messages are UTF-8, as the paths they name.
    return AfxUiText(QString::fromUtf8(Bytes(message)));
}

AfxUiText AfxUiText::FromQString(QString text) {
    return AfxUiText(std::move(text));
}

AfxUiText AfxUiText::Number(long long value) {
    return AfxUiText(QString::number(value));
}
