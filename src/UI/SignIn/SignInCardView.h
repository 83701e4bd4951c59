#pragma once

#include <QImage>
#include <QWidget>

// The rounded card of the sign-in screen: a face with a one-point border and a soft shadow
// below it. The widget is larger than the face by `shadowMargins()`, where the shadow falls;
// the shadow is drawn once per size and appearance.
class SignInCardView : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 20;
    static constexpr double shadowRadius = 36;
    static constexpr double shadowOffset = 16;

    explicit SignInCardView(QWidget* parent = nullptr);

    // Around the face: room for the shadow.
    static QMargins shadowMargins();
    // The face inside the widget.
    QRect face() const { return rect().marginsRemoved(shadowMargins()); }
    // How strong the shadow is in this appearance: 0.5 in dark, 0.14 in light.
    double shadowOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_shadow;
    double m_shadowRenderedOpacity = -1;
};
