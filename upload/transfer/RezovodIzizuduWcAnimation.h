#pragma once
// The dialog's 272 x 60 animation, drawn in code: a sheet of paper flying
// from a server to a folder (download), back (upload), or between two
// folders (file copy).

#include <QImage>
#include <QWidget>

class QTimer;

enum class TWcClip : uint8_t;

class TWcAnimation : public QWidget {
public:
    static constexpr int kWidth = 272;
    static constexpr int kHeight = 60;

    explicit TWcAnimation(QWidget* Parent = nullptr);

    void SetClip(TWcClip Clip);
    TWcClip Clip() const { return FClip; }
    void Play();
    void Stop();
    bool Playing() const;
    int Frame() const { return FFrame; }
    // Advances one frame (what the frame timer calls).
    void Tick();

    static int FrameCount(TWcClip Clip);
    static int FrameTimeUs(TWcClip Clip);
    // At Dpr device pixels per pixel (the screen's ratio when painted).
    static QImage RenderFrame(TWcClip Clip, int Frame, qreal Dpr = 1.0);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QTimer* FTimer;
    TWcClip FClip;
    int FFrame = 0;
};
