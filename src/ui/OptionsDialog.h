#pragma once

#include <QDialog>
#include <QHash>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/OptionKeys.h"
#include "settings/ApplyOptions.h"
#include "ui/TicketOptionsPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class FolderOpener;
class HelperPickers;
class SevenSegmentGroup;
class MessageBoxes;
class OptionsModel;
class PageButton;

struct OptionDialogPorts {
    OptionsModel& options;
    HelperPickers& pickers;
    FolderOpener& folders;
    MessageBoxes& messages;
    BoardLook& board;
    BacklightSwitch& backlight;
};

// The options dialog "オプション": six pages of every option, a view on the
// options model. Each edit goes into the model at once (there is no cancel),
// and the controls follow the model's changes. OK applies the options that
// change the board's look and hides the dialog; it is the only way out.
class OptionsDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 638;       // 9570 twips
    static constexpr int kHeight = 374;      // 5610 twips
    static constexpr int kPageWidth = 533;   // 8000 twips
    static constexpr int kPageHeight = 333;  // 5000 twips

    explicit OptionsDialog(OptionDialogPorts ports, QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // Draws the texts of the page shown first once, out of sight, so that their
    // glyphs are ready at the dialog's first opening: memory for the glyphs alone.
    static void warmFirstPage();

    // Shown modally over the owner until OK.
    void showModal(QWidget* owner = nullptr);

    void applyOptions();
    // Page 5's plug-in host, once the control panel's preview exists.
    void attachTicketPage(TicketPagePorts ports);
    // Loads a ticket plug-in: 2 when accepted, 0 when not (or before page 5 is attached).
    int32_t loadTicketPlugin(const QString& fileName);
    TicketOptionsPage* page5() const { return page5_.get(); }
    // The backlight switch run again for the control panel's selected mode.
    void refreshBacklight();

    // Event handlers, public so that they can be driven as the buttons do.
    void showPage(int index);
    void showSoundFrame(int index);
    void onPickFolderPressed(int index);
    void onOpenFolderPressed(int index);
    void onPickSoundPressed(int index);
    void onPickPanelPicturePressed(int index);
    void onLabelColourPressed(int index);
    // The preview digit follows the three colours through the model.
    void onDigitColourPressed(int index);
    void onStripColourPressed(int index);
    void onOkPressed();

    // The page in front (0 to 5) and the sound frame in front (0 or 1).
    int frontPage() const { return frontPage_; }
    int frontSoundFrame() const { return frontSoundFrame_; }

    const OptionDialogPorts& ports() const { return p_; }

    static QString indexed(const char* name, int index);
    static QString soundFilter();
    static QString pictureFilter();

  signals:
    // The page's 路線データの取り込み… button.
    void routeImportRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A window manager that minimises it anyway gets it back at once: while it
    // is open the other windows take no input, so a hidden dialog would leave
    // nothing to use.
    void changeEvent(QEvent* event) override;

  public slots:
    // No cancel: Escape and the window system's close do nothing.
    void reject() override {}

  private:
    void buildPage0();
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    void buildPage5();
    void buildSoundFrame(int index);
    QWidget* soundRow(QWidget* parent, int index, const QString& caption, int x, int y,
                      int labelWidth);

    // Binding of a control to its option: set from the model now and at each
    // change, edits written to the model at once.
    QCheckBox* boundCheck(QWidget* parent, const opt::CheckKey& key, const QString& caption,
                          QRect where);
    // An option button standing for one value of its group's option.
    template <class E>
    QRadioButton* boundOption(QWidget* parent, const opt::ChoiceKey<E>& key, E value,
                              const QString& caption, QRect where, bool wrapped = false);
    QComboBox* boundList(QWidget* parent, const opt::ListKey& key, QRect where,
                         const QString& accessibleName);
    QPushButton* boundColour(QWidget* parent, const opt::ColourKey& key, QRect where,
                             const QString& labelText);
    QLineEdit* boundText(QWidget* parent, const opt::TextKey& key, QRect where,
                         const QString& accessibleName);
    // The folder picker, opened at `initial`; empty when none was chosen.
    QString pickFolder(const QString& initial);
    // The colour picker, offering `current`; nullopt when none was chosen.
    std::optional<uint32_t> chooseColour(uint32_t current);
    // The colour picker on a colour option, which takes the colour chosen.
    void pickColour(const opt::ColourKey& key);
    void follow(const opt::Key& key, std::function<void()> refresh);
    // The enabled and visible rules that follow from option values.
    void followRules();
    void onOptionChanged(int field);

    OptionDialogPorts p_;
    QHash<int, std::vector<std::function<void()>>> followers_;
    int frontPage_ = 0;
    int frontSoundFrame_ = 1;

    // The controls that the page switches and the rules change after they are
    // built; the others are only built and bound. Each carries its control
    // name as its objectName.
    std::array<PageButton*, 6> pageButtons_{};
    std::array<QGroupBox*, 6> pages_{};
    std::array<PageButton*, 2> soundPageButtons_{};
    std::array<QGroupBox*, 2> soundPages_{};
    QGroupBox* labelFrame_ = nullptr;
    std::array<QGroupBox*, 3> pictureFrames_{};
    std::array<QComboBox*, 5> infoCells_{};
    QCheckBox* countFromZero_ = nullptr;
    SevenSegmentGroup* previewDigits_ = nullptr;
    // Page 5's frames: the ticket plug-in's controls are placed in them.
    QGroupBox* ticketPluginFrame_ = nullptr;
    QGroupBox* ticketDateFrame_ = nullptr;

    std::unique_ptr<TicketOptionsPage> page5_;
};
