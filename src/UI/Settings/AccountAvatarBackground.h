#pragma once

#include <QImage>
#include <QWidget>

// The round avatar of the account card, 38 across: the profile picture when one has loaded,
// else the initials on a grey disc; both colours follow the appearance.
class AccountAvatarBackground : public QWidget {
    Q_OBJECT
public:
    explicit AccountAvatarBackground(QWidget* parent = nullptr);

    void setInitials(const QString& initials);
    QString initials() const { return m_initials; }
    // A null image shows the initials again.
    void setPicture(const QImage& picture);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initials;
    QImage m_picture;
};
