/*
 * Builds the About box from its generated form: an icon, a link to the maker's address, Cancel
 * bound to reject, and a support-file button that calls the given command with the box as parent.
 */
#include "app/qt/CAboutDlg.h"

#include "app/qt/WindowResources.h"
#include "resources/Strings.h"
#include "ui_AboutBox.h"

CAboutDlg::CAboutDlg(const QString& makerWebAddress, SupportFileCommand saveSupportFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::AboutBox>()) {
    EnsureWindowResources();
    ui_->setupUi(this);
    setObjectName("CAboutDlg");
    ui_->applicationIcon->setPixmap(LoadIconPixmap(resource::IDI_APPLICATION_ICON, 96));
    // Escaped before going into the anchor's HTML so quotes or angle brackets in the address
    // cannot break the markup; the tooltip shows the raw text.
    const QString address = makerWebAddress.toHtmlEscaped();
    ui_->IDC_1019->setText(QString("<a href=\"%1\">%2</a>").arg(address, Text(resource::kAboutLinkText)));
    ui_->IDC_1019->setToolTip(makerWebAddress);
    connect(ui_->IDC_2, &QPushButton::clicked, this, &QDialog::reject);
    // Disabled when no command was given.
    ui_->saveSupportFile->setEnabled(static_cast<bool>(saveSupportFile));
    connect(ui_->saveSupportFile, &QPushButton::clicked, this, [this, saveSupportFile] {
        if (saveSupportFile)
            saveSupportFile(this);
    });
}

CAboutDlg::~CAboutDlg() = default;
