#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// The large buttons of the sign-in card. The primary one is filled with the strongest grey,
// the secondary one with a light grey; both answer hover and press. While busy the button
// reads "Continue in browser" beside a spinner and ignores clicks and keys.
class SignInButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { primary, secondary };
    static constexpr int fixedHeight = 40;
    static constexpr double cornerRadius = 10;

    SignInButton(const QString& title, Style style, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    bool isBusy() const { return m_busy; }
    // Setting the same value again changes nothing.
    void setBusy(bool busy);
    bool isHovered() const { return m_hovered; }
    bool isSpinning() const;
    // Where the spinner and the title start, centred together as one group.
    struct ContentLayout {
        double spinnerX;
        double titleX;
        QSizeF titleSize;
    };
    ContentLayout contentLayout() const;
    // The fill for the current state.
    QColor fillColor() const;
    QColor titleColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateCursor();

    Style m_style;
    QString m_restingTitle;
    bool m_busy = false;
    bool m_hovered = false;
    QVariantAnimation* m_spinner;
};
