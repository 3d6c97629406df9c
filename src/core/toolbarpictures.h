#pragma once
// The toolbar's pictures, drawn here rather than shipped: the toolbar's image lists hold 112
// pictures in two sizes (35 and 40 pixels), and an entry's image number picks the same picture
// in both. Only the numbers the toolbar uses have a drawing; the rest are plain tiles.
#include <QIcon>
#include <QPixmap>

namespace core {

inline constexpr int kToolbarPictureCount = 112;
inline constexpr int kToolbarSmallPicture = 35;
inline constexpr int kToolbarLargePicture = 40;

// The picture `number` (0 … 111) at `size` × `size` pixels; null for a number out of range.
QPixmap toolbarPicture(int number, int size);
// Both sizes of picture `number` in one icon.
QIcon toolbarIcon(int number);
// The small landscape on the 换桌面 button.
QIcon changeBackgroundIcon();

} // namespace core
