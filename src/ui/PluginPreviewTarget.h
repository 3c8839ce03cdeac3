#pragma once

class QComboBox;

// The control panel's side of the ticket plug-in host: the preview picture
// that each accepted plug-in sizes and the company list it fills.
class PluginPreviewTarget {
  public:
    virtual ~PluginPreviewTarget() = default;
    virtual void resizePicture(int width, int height) = 0;
    virtual QComboBox& companyList() = 0;
};
