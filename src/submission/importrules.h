#pragma once
// What the import grid decides on its own: a file's default publishing type, the video-title
// length, the red mark for large files, and which types a file may be published as.
#include <QString>
#include <QStringList>

namespace submission {

// The publishing types of the type drop-down, in its order.
QStringList publishTypes();

// The part of a name from its last "." on; the whole name when it holds no ".".
QString extensionOf(const QString &name);

// The type an imported file starts with: only the exact lower- and upper-case forms of an
// extension count (".PDF" and ".pdf", never ".Pdf"); Office and PDF files are published as
// ".swf". Anything else gives the empty type.
QString defaultPublishType(const QString &extension);

// A video (".flv" or ".FLV") whose name, extension included, is shorter than 14 GBK bytes
// (five Chinese characters or ten letters before ".flv") is left out of an import.
bool isVideoTitleTooShort(const QString &name);

// Larger than 50000000 bytes: the row is drawn red as a warning.
bool isLargeFile(qint64 size);

// What choosing a type for a row does, given the row's title.
struct TypeCheck {
    QString message;   // shown first in a plain box; empty: no box
    QString finalType; // what the type cell holds afterwards
};

// ".swf" and ".pdf" take files of other formats, with two silent corrections (".pdf" on a
// video stays ".flv", on a flash file ".swf") and one corrected with a box (".swf" on a WMA
// file becomes ".wma"); every other listed type must match the title's own extension. Types
// outside the list pass here and are refused when the grid is submitted.
TypeCheck checkPublishType(const QString &chosenType, const QString &title);

} // namespace submission
