#include "core/accountwindow.h"

#include "core/programstate.h"

namespace core {

AccountWindow::AccountWindow(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , state_(state)
{
}

AccountWindow::~AccountWindow() = default;

} // namespace core
