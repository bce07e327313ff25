#include "fAbout.h"
#include "ui_fAbout.h"

#include "Clipboard.h"
#include "Exception.h"
#include "Forms.h"
#include "Resources.h"
#include "uConfig.h"
#include "uGuiFunctions.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace {

// Shown instead of the version when the version resource cannot be read.
const char* const UnknownVersion = QT_TRANSLATE_NOOP("TFormAbout", "(unknown)");

} // namespace

TFormAbout::TFormAbout(QWidget* parent, std::function<std::string()> versionText)
    : QDialog(parent), ui(std::make_unique<Ui::TFormAbout>()),
      VersionTextSource(std::move(versionText)) {
    InitResources();
    ui->setupUi(this);
    SetFixedDialogFrame(*this);

    // A white header with dark text, also under a dark desktop theme.
    QPalette header = ui->Panel_Header->palette();
    header.setColor(QPalette::Window, Qt::white);
    header.setColor(QPalette::WindowText, Qt::black);
    ui->Panel_Header->setPalette(header);
    ui->Image_Icon->setPixmap(QIcon(":/icons/logo.svg").pixmap(ui->Image_Icon->size()));
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPixelSize(32);
    ui->Label_Title->setFont(titleFont);
    ui->Panel_Header->installEventFilter(this);
    FormCreate();
}

TFormAbout::~TFormAbout() = default;

std::function<std::string()> TFormAbout::DefaultVersionText() {
    return [] { return ProgramVersionText(); };
}

void TFormAbout::FormCreate() {
    ui->Label_Title->setText("Digestor");
    // The product always carries its version resource; a build that lacks it, or carries a broken
    // one, still starts: the window shows a placeholder and the main window reports the error.
    try {
        VersionText = ToDisplayText(VersionTextSource());
    } catch (const std::exception& error) {
        VersionText = tr(UnknownVersion);
        VersionErrorText = QString::fromUtf8(error.what());
    }
    ui->Label_Version->setText(ui->Label_Version->text() + " " + VersionText);
    ui->Label_Date->setText(ui->Label_Date->text() + " " +
                            ReleaseDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (ui->Label_Translator->text().startsWith('#')) {
        ui->Label_Translator->setText(
            tr("---", "The translator's name in the About window: the language's translation "
                      "names its translator; untranslated, \"---\""));
    }
    // The bold captions are wider in the usual Linux faces than the rows were drawn for: the
    // values move right, together, rather than touching them.
    const std::pair<QLabel*, QLabel*> rows[] = {{ui->Label_Translator2, ui->Label_Translator},
                                                {ui->Label_License2, ui->Label_License}};
    int valueLeft = 0;
    for (const auto& [caption, value] : rows) {
        caption->resize(std::max(caption->width(), caption->sizeHint().width()), caption->height());
        valueLeft = std::max({valueLeft, value->x(), caption->x() + caption->width() + 6});
    }
    for (const auto& row : rows)
        row.second->move(valueLeft, row.second->y());
}

QString TFormAbout::IdentificationText() const {
    return "Digestor " + VersionText + " (" + ReleaseDate().toString(QStringLiteral("yyyy-MM-dd")) +
           ")";
}

void TFormAbout::FormKeyPress(int key) {
    if (key == Qt::Key_Escape)
        close();
}

void TFormAbout::Panel_HeaderMouseUp(Qt::MouseButton button, const QPoint& pos) {
    // A press on the header that is released elsewhere is no click on it.
    if (button == Qt::RightButton && ui->Panel_Header->rect().contains(pos))
        Clipboard().SetText(IdentificationText());
}

void TFormAbout::ShowAbout(QWidget* mainWindow) {
    ShowSecondaryWindow(*this, mainWindow);
}

void TFormAbout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Guarded([&] { FormKeyPress(event->key()); });
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Panel_Header && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Guarded([&] { Panel_HeaderMouseUp(mouse->button(), mouse->position().toPoint()); });
    }
    return QDialog::eventFilter(watched, event);
}
