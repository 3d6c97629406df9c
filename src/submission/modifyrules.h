#pragma once
// How a modify upload ends, from the flags its wait leaves behind, and the boxes that go with it.
#include <QString>

namespace submission {

struct ModifyFlags {
    bool underReview = false; // the server answered "文件正在审核"
    bool serverError = false; // any abort word (uploadServerError)
    bool localReadFailed = false; // the edited copy could not be read to the end
    bool done = false;
};

enum class ModifyOutcome {
    Silent,          // the receive handler has shown the abort word's box
    Succeeded,       // "上传成功", then "CXSH" for a rejected file
    LocalReadFailed, // the local copy could not be read: a box of our own
    TimedOut,        // no end within the wait: "上传失败"
};

// Under review first, then the server's abort, then a read failure of our own, then done.
ModifyOutcome modifyOutcome(const ModifyFlags &flags);

// Titles and texts of the modify's boxes.
QString uploadFailedTitle();                          // "上传失败"
QString uploadFailedText(const QString &name);        // the copy missing, refused or never done
QString localReadFailedText(const QString &name);     // the copy could not be read to the end
QString uploadSucceededTitle();                       // "上传成功"
QString uploadSucceededText(const QString &name);
QString modifyQuestion(const QString &name);

} // namespace submission
