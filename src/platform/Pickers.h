#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

class QWidget;

// The colour, file and folder pickers of the maker's helper library. Each
// call returns when its dialog closes.
class HelperPickers {
  public:
    static constexpr int kCustomColourCount = 17;
    using CustomColours = std::array<uint32_t, kCustomColourCount>;

    virtual ~HelperPickers() = default;
    // Starts from colour (0x00BBGGRR) with the given custom colours, which the
    // picker may change in place. Non-zero: a colour was chosen and written back.
    virtual int askColour(QWidget* owner, uint32_t& colour, CustomColours& custom) = 0;
    // filter: description and pattern pairs, each text followed by one NUL, one
    // more NUL at the end. The chosen file's full path, empty when cancelled.
    virtual QString askFile(QWidget* owner, int flags, const QString& filter,
                            const QString& initial, const QString& title) = 0;
    // The chosen folder's path, empty when cancelled. It opens at `initial`
    // when that names a folder.
    virtual QString askFolder(QWidget* owner, const QString& prompt,
                              const QString& initial = QString()) = 0;
};

// The desktop's file manager showing a folder.
class FolderOpener {
  public:
    virtual ~FolderOpener() = default;
    // Whatever the text names; the real opener opens nothing but an existing folder.
    virtual void openFolder(QWidget* owner, const QString& text) = 0;
};

namespace PickerFilters {

// The helper library's NUL-separated pairs as Qt name filters: "Wave(*.wav)"
// and "*.wav" give "Wave(*.wav)"; a description without its pattern gets it
// appended; ";" between patterns becomes a blank.
QStringList nameFilters(const QString& pairs);

// The filter text the helper library takes, from description and pattern pairs.
QString pairs(std::initializer_list<std::pair<const char*, const char*>> entries);

}  // namespace PickerFilters
