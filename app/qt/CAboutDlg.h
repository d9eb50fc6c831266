#pragma once
// The About box (template 100), shown modally from the main window's About entry. Its link opens
// the maker's web site in the browser; "Save support file…" runs the program's support-file command
// with the box as the parent of its questions; Cancel closes it.
#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class AboutBox;
}

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    using SupportFileCommand = std::function<void(QWidget* parent)>;
    CAboutDlg(const QString& makerWebAddress, SupportFileCommand saveSupportFile, QWidget* parent);
    ~CAboutDlg() override;

  private:
    std::unique_ptr<Ui::AboutBox> ui_;
};
