#pragma once

#include "Support/AppConfig.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class QAbstractButton;
class QScreen;

// Three large radio buttons, "Auto", "Light" and "Dark", whose pictures are miniature
// windows in the light colours, the dark ones, or split between both, on a gradient of the
// accent colour (the desktop picture is not available to applications here).
class AppearancePicker : public QWidget {
    Q_OBJECT
public:
    explicit AppearancePicker(AppConfig::Appearance selection, QWidget* parent = nullptr);

    AppConfig::Appearance selection() const { return m_selection; }
    // Shows `appearance` as chosen without reporting it.
    void setSelection(AppConfig::Appearance appearance);
    // Called with the appearance the person clicked, also when it was chosen already.
    std::function<void(AppConfig::Appearance)> onChange;

    QAbstractButton* button(AppConfig::Appearance appearance) const;
    QSize thumbnailSize() const { return m_thumbnailSize; }
    // Fits the previews to the shape of `screen` (the primary screen when null).
    void fitToScreen(const QScreen* screen);

    // The size of one preview for a screen of `frame`: 120 wide, as high as the screen's
    // shape allows within 50 to 100; 16:10 when there is no screen.
    static QSize thumbnailSize(std::optional<QSize> frame);
    // One preview, with a 5-pixel margin for its ring, as drawn with `palette`.
    static QImage image(AppConfig::Appearance appearance, bool selected, QSize size, const QPalette& palette);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    void updateSelection();
    void choose(AppConfig::Appearance appearance);

    std::map<AppConfig::Appearance, QAbstractButton*> m_buttons;
    QSize m_thumbnailSize;
    AppConfig::Appearance m_selection;
};
