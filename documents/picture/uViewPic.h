#pragma once
// The modal window that shows one picture enlarged: built from
// "struct_viewpic.txt" (a page control "html" and the buttons or menus that
// send "save_as" and "wallpaper"), it sizes itself to the picture, or
// covers the screen when the picture is larger than the work area, takes
// its caption from a ".cap" file beside the picture, and lets the picture
// be dragged with the mouse.

#include "engine/skAction.h"
#include "engine/skForm.h"

#include <QPointer>
#include <QString>

#include <memory>

class TSkHtml;
class TSkStract;

class TfrmViewPic : public TSkForm {
    Q_OBJECT

public:
    static constexpr int DesignClientWidth = 234;
    static constexpr int DesignClientHeight = 156;

    // Builds the window from its structure file when there is one; without
    // it, or without its page, the window shows the picture in a page of
    // its own.
    explicit TfrmViewPic(QWidget* owner = nullptr);
    ~TfrmViewPic() override;

    // Shows pictureName resolved against baseFile's folder (empty: the
    // program folder), takes the caption file and sizes the window.
    void ShowPicture(const QString& baseFile, const QString& pictureName);

    // The engine's host callback: "save_as", "wallpaper"; any other command
    // only shows its name.
    void DoCommand(RHelpAction& action);
    // Copies the picture's bytes unchanged to a file the user names.
    void SavePictureAs();
    // The picture becomes the desktop wallpaper (not tiled), through the
    // bitmap "Sailboat.bmp" in the Velmora folder.
    void SetAsWallpaper();

    TSkHtml* Html() const { return m_html; }
    TSkStract* Engine() const { return m_engine.get(); }
    const QString& PictureName() const { return m_pictureName; }
    const QString& BaseFile() const { return m_baseFile; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    // The window's own page, filling the client area.
    void MakeOwnPage();
    // Window size for the laid-out picture, normal or maximised.
    void FitToPicture();

    std::unique_ptr<TSkStract> m_engine;
    QPointer<TSkHtml> m_html;
    QString m_pictureName; // as the caller gave it
    QString m_pictureFile; // resolved against the page that showed it
    QString m_baseFile;
};

namespace ViewPicText {
inline const QString Structure = QStringLiteral("struct_viewpic.txt");
inline const QString PageName = QStringLiteral("html");
inline const QString Caption = QStringLiteral("Увеличенное изображение");
inline const QString CaptionExtension = QStringLiteral(".cap");
inline const QString WallpaperFile = QStringLiteral("Sailboat.bmp");
inline const QString SaveAs = QStringLiteral("save_as");
inline const QString Wallpaper = QStringLiteral("wallpaper");
} // namespace ViewPicText
