#pragma once
// How a modify upload ends, from the flags its wait leaves behind, and the boxes that go with it.
#include <QString>

namespace submission {

struct ModifyFlags {
    bool underReview = false;     // the server answered "文件正在审核"
    bool serverError = false;     // any abort word (uploadServerError)
    bool localReadFailed = false; // the edited copy could not be read to the end
    bool done = false;
};

enum class ModifyOutcome {
    Silent,    // the receive handler has told the user already: an abort word's box, or that the
               // local file could not be read
    Succeeded, // "上传成功", then "CXSH" for a rejected file
    TimedOut,  // no end within the wait: "上传失败"
};

// An end the receive handler has reported (under review, an abort word, a read failure of the
// local copy), then done, else the wait ran out.
ModifyOutcome modifyOutcome(const ModifyFlags &flags);

// Titles and texts of the modify's boxes.
QString uploadFailedTitle();                          // "上传失败"
QString uploadFailedText(const QString &name);        // the copy missing, refused or never done
QString uploadSucceededTitle();                       // "上传成功"
QString uploadSucceededText(const QString &name);
QString modifyQuestion(const QString &name);

} // namespace submission
