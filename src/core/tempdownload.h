#pragma once
// What the working windows do with the files they fetch into TEMP to open them: the progress
// bar follows the chunks, and a whole file is opened with the program the desktop has for it.
#include "wire/transfer.h"

#include <QString>

class QProgressBar;
class QWidget;

namespace core {

struct Services;

// Said by every window when the server offers a name too long to be saved in TEMP.
QString downloadNameTooLongText();

// Asks for a file to be fetched into TEMP under localFileName. True when the request went out
// (the window then shows its bar); otherwise the window's box has said why: a download already
// runs (self-closing "文件正在下载中，请稍后……") or the old local copy is still open, here too
// when the window's upload reads it.
bool requestTempDownload(wire::DownloadState &download, wire::UploadState &upload, wire::MessageSink &connection,
                         const Services &services, QWidget *window, const QString &localFileName,
                         const QByteArray &requestText);

// Takes one chunk of the window's download (upload: the window's own, whose open file a
// finished download never replaces) and shows it: a written chunk moves the bar; the last one
// fills it, hides it and opens the file. A whole file that cannot take its name (the old copy
// is held open) hides the bar and says "本地此文件未关闭". Other results leave everything as it
// is (the chunk was asked again, or the download stopped without a word).
void takeTempDownloadChunk(wire::DownloadState &download, wire::UploadState &upload, wire::MessageSink &connection,
                           const QByteArray &chunk, QProgressBar &bar, const Services &services, QWidget *window);

} // namespace core
