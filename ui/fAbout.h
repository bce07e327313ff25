#pragma once

// The About window: the program's logo, name, version and release date, the translator of its
// texts and its licence. Created once at start-up, when it reads the version (so that a missing
// version resource shows at start, not at the first "About"); closing it, by its close box or by
// Escape, only hides it. A right click on the header copies a one-line identification of the
// program.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TFormAbout;
}

class TFormAbout : public QDialog {
    Q_OBJECT

public:
    /// `versionText` gives the version's display text; tests pass one that fails.
    explicit TFormAbout(QWidget* parent = nullptr,
                        std::function<std::string()> versionText = DefaultVersionText());
    ~TFormAbout() override;

    void FormCreate();
    /// Escape closes the window.
    void FormKeyPress(int key);
    /// The right button copies "Digestor <version> (<date>)"; the others do nothing.
    void Panel_HeaderMouseUp(Qt::MouseButton button, const QPoint& pos);

    /// Shows the window, centred over `mainWindow` when it was hidden, and brings it to the front.
    void ShowAbout(QWidget* mainWindow);
    /// The error that kept the version from being read at creation; empty when it was read.
    const QString& VersionError() const { return VersionErrorText; }
    /// "Digestor 3.0.0.0 (2014-02-20)" for this build.
    QString IdentificationText() const;

    static std::function<std::string()> DefaultVersionText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFormAbout> ui;
    std::function<std::string()> VersionTextSource;
    QString VersionText;
    QString VersionErrorText;
};
