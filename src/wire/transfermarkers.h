#pragma once
// The markers of the transfer frames, as their bytes.
#include <QByteArray>

namespace wire {

// "∑∷∷∷∑": before and after the compressed block of a download chunk.
inline const QByteArray kBlockDelimiter = QByteArrayLiteral("\xA1\xC6\xA1\xCB\xA1\xCB\xA1\xCB\xA1\xC6");
// "∮∝∞∞∝∮": between a download chunk's frame and its digest.
inline const QByteArray kDigestSeparator =
    QByteArrayLiteral("\xA1\xD3\xA1\xD8\xA1\xDE\xA1\xDE\xA1\xD8\xA1\xD3");
// An upload chunk: "JXCSWJ" + data + "JXCSWJ" + "YZWJSJ" + digest of the frame.
inline const QByteArray kUploadFrameMarker = QByteArrayLiteral("JXCSWJ");
inline const QByteArray kUploadDigestMarker = QByteArrayLiteral("YZWJSJ");
// Before every field of an upload announcement.
inline const QByteArray kAnnouncementMarker = QByteArrayLiteral("QQCSWJ");

} // namespace wire
