#pragma once
// The animated GIF of structure files: a QMovie over the GIF's bytes from
// the archive (or the disk beside it), playing from the moment it is made,
// in a control the size of the GIF's frames.

#include <QBuffer>
#include <QLabel>
#include <QMovie>
#include <QString>

#include <memory>

class TSkGif : public QLabel {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"gif"};

    explicit TSkGif(QWidget* parent = nullptr);
    ~TSkGif() override;

    // Plays the GIF of that name; an empty name, or the name shown now
    // (compared with case), does nothing. The name is kept before the read,
    // so a missing or damaged GIF is not tried again by the same name; it
    // raises and the GIF shown before plays on.
    void LoadGif(const QString& name);

    const QString& GifName() const { return m_gifName; }
    QMovie* Movie() const { return m_movie.get(); }
    // Plays the frames while on; on from the start.
    bool Animate() const { return m_animate; }
    void SetAnimate(bool on);

private:
    QString m_gifName;
    bool m_animate = false;
    // The movie reads from the buffer as it plays: the buffer, which holds
    // the bytes, goes after the movie.
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QMovie> m_movie;
};
