#pragma once
// The account window: login, user list, password change, and the version check.
#include <QDialog>

namespace core {

struct ProgramState;

class AccountWindow : public QDialog {
    Q_OBJECT
public:
    explicit AccountWindow(ProgramState &state, QWidget *parent = nullptr);
    ~AccountWindow() override;

private:
    ProgramState &state_;
};

} // namespace core
