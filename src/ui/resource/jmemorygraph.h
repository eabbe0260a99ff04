#pragma once

#include <QLabel>

// A memory's use as a bar: a background of three pieces and a fill of three pieces whose width
// follows used / (used + free); the full pieces once nothing is free.
class JMemoryGraph : public QLabel {
    Q_OBJECT
public:
    explicit JMemoryGraph(QWidget* pParent = nullptr);

    // Megabytes.
    void setMemoryStatus(int iUsed, int iFree);
    int used() const { return m_iUsed; }
    int free() const { return m_iFree; }
    // used / (used + free) in single precision; 0 when both are 0.
    float fillRatio() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    qint32 m_iUsed = 0;
    qint32 m_iFree = 0;
};
