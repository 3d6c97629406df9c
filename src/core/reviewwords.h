#pragma once
// The review words as the server and every window write them: the two review levels (also the
// review modes, a one-level mode being "一级审核") and the two outcomes of a review.
#include <QString>

namespace core {

inline const QString kFirstLevel = QStringLiteral("一级审核");
inline const QString kSecondLevel = QStringLiteral("二级审核");
inline const QString kApproved = QStringLiteral("已通过");
inline const QString kRejected = QStringLiteral("未通过");

} // namespace core
