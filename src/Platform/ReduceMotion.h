#pragma once

#include <QObject>

// Whether the desktop asks for less motion: GNOME's "enable-animations" switched off, as the
// settings portal reports it, followed live. Off until the portal answers, and without one.
class ReduceMotion : public QObject {
    Q_OBJECT
public:
    explicit ReduceMotion(QObject* parent = nullptr);

    static ReduceMotion& shared();

    bool isEnabled() const { return m_enabled; }

Q_SIGNALS:
    // The desktop's choice changed; isEnabled() gives the new one.
    void changed();

private:
    void update(const QVariant& animationsEnabled);

    bool m_enabled = false;
};
