#include "win32_message_boxes.h"

#include "windows_api.h"

namespace hx::win32 {

platform::Answer Win32MessageBoxes::show(platform::BoxKind kind, const std::string& text, platform::Buttons buttons) {
  UINT flags = MB_TASKMODAL;
  const char* caption = "Information";
  switch (kind) {
    case platform::BoxKind::Error: flags |= MB_ICONERROR; caption = "Error"; break;
    case platform::BoxKind::Warning: flags |= MB_ICONWARNING; caption = "Warning"; break;
    case platform::BoxKind::Information: flags |= MB_ICONINFORMATION; break;
    case platform::BoxKind::Confirmation: flags |= MB_ICONQUESTION; caption = "Confirm"; break;
  }
  switch (buttons) {
    case platform::Buttons::Ok: flags |= MB_OK; break;
    case platform::Buttons::OkCancel: flags |= MB_OKCANCEL; break;
    case platform::Buttons::YesNo: flags |= MB_YESNO; break;
    case platform::Buttons::YesNoCancel: flags |= MB_YESNOCANCEL; break;
  }
  switch (MessageBoxA(GetActiveWindow(), text.c_str(), caption, flags)) {
    case IDYES: return platform::Answer::Yes;
    case IDNO: return platform::Answer::No;
    case IDCANCEL: return platform::Answer::Cancel;
    default: return platform::Answer::Ok;
  }
}

}  // namespace hx::win32
