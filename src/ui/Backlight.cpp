/*
 * Switches the board between its three backlight modes, each with a label colour and a picture.
 * switchBoard() looks the mode up in a table of option keys, sets either the user's picture file
 * or the board's own picture, and finally applies the colour. loadPicture() reports problems by
 * throwing Failure, which switchBoard() catches and shows as a message box with text from
 * failureText(). A picture that fails to load therefore does not keep the label colour from
 * changing.
 */
#include "ui/Backlight.h"

#include <QImageReader>

#include "core/BoardState.h"
#include "core/OptionsModel.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"
#include "platform/Ports.h"
#include "ui/BoardWindow.h"
#include "ui/PanelPicture.h"

namespace Backlight {

namespace {

// The option keys of one mode. Pointers are held instead of values, so the options are read at the
// moment of each switch.
struct Mode {
    const opt::ColourKey* labelColour;
    const opt::ChoiceKey<opt::PictureSource>* source;
    const opt::TextKey* panelPath;
};
// Indexed directly by the mode number passed to switchBoard(), so the order of the rows matters.
constexpr Mode kModes[3] = {
    {&opt::labelColourOff, &opt::offPictureSource, &opt::pictureOff},
    {&opt::labelColourOn1, &opt::on1PictureSource, &opt::pictureOn1},
    {&opt::labelColourOn2, &opt::on2PictureSource, &opt::pictureOn2},
};

// The text begins with a full-width space because it is appended directly to the error number.
// Numbers not listed add nothing, leaving the bare code.
QString explanation(int number) {
    switch (number) {
        case 7:
        case 28:
        case 51:
            return QStringLiteral(
                "　内部的なエラーです。ヨルカへ報告してください。エラー場所：frmCtl.Option4_Click("
                ")");
        case 53:
        case 75:
        case 76:
            return QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
        case 57:
        case 68:
            return QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
        case 481:
            return QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        default:
            return QString();
    }
}

}  // namespace

QString failureText(const Failure& failure) {
    return QStringLiteral("エラーです。\r\n\r\nエラーコード：") +
           QString::number(failure.number()) + explanation(failure.number());
}

// Returns a non-null image or throws a Failure; callers need no check for an empty picture.
QImage loadPicture(const QString& path) {
    QImageReader reader(FileHelpers::resolve(path));
    // Pixels are taken as stored, ignoring any orientation noted in the file.
    reader.setAutoTransform(false);
    // Whatever lies beyond the board is cut off anyway; formats that can,
    // decode only the board's part, so a huge picture costs no more than that.
    const QSize size = reader.size();
    // The size comes from the header and may be unknown for some formats, which are then decoded
    // whole. Intersecting with it keeps the clip inside a picture smaller than the board.
    if (size.isValid() && reader.supportsOption(QImageIOHandler::ClipRect))
        reader.setClipRect(QRect(0, 0, PanelPicture::kWidth, PanelPicture::kHeight) &
                           QRect(QPoint(0, 0), size));
    QImage image = reader.read();
    if (!image.isNull()) return image;
    // The reader's error is mapped to the failure whose number selects the explanation shown;
    // anything besides a missing file or a device error counts as a bad picture.
    switch (reader.error()) {
        case QImageReader::FileNotFoundError:
            throw Failure::fileNotFound();
        case QImageReader::DeviceError:
            throw Failure::make(Failure::PathFileAccessError);
        default:
            throw Failure::invalidPicture();
    }
}

void setLabelColour(BoardWindow& board, uint32_t colour) { board.state().setLabelColour(colour); }

// An index outside 0 to 2 leaves the picture alone and sets the label colour to 0.
void switchBoard(BoardWindow& board, const OptionsModel& o, MessageBoxes& messages, int16_t index) {
    uint32_t colour = 0;
    try {
        if (index >= 0 && index <= 2) {
            const Mode& m = kModes[index];
            // Read before the picture is touched, so the right colour is already at hand if
            // loading throws.
            colour = o.get(*m.labelColour);
            // The user's file is used only when both settings ask for it; otherwise the board
            // supplies its own picture for the mode.
            if (o.get(opt::pictureSetting) == opt::PictureSetting::PerMode &&
                o.get(*m.source) == opt::PictureSource::UserFile) {
                const QString path = o.get(*m.panelPath);
                // If the file does not exist, the current picture stays and no message appears.
                if (FileHelpers::exists(path)) board.setPicture(loadPicture(path));
            } else {
                board.setPicture(board.backlightPicture(index));
            }
        }
    } catch (const Failure& f) {
        messages.show(&board, failureText(f), QStringLiteral("エラー"), MessageBoxes::Buttons::Ok,
                      MessageBoxes::Icon::Error);
    } catch (const std::bad_alloc&) {
        // Running out of memory, as a very large picture may cause, is shown like any other
        // failure instead of ending the program.
        messages.show(&board, failureText(Failure::make(Failure::OutOfMemory)),
                      QStringLiteral("エラー"), MessageBoxes::Buttons::Ok,
                      MessageBoxes::Icon::Error);
    }
    // Outside the try block, so it runs after a failure too, once the message box call has
    // returned.
    setLabelColour(board, colour);
}

}  // namespace Backlight
