// onefile.exe: the program of a one-file setup. The setup folder behind it
// is unpacked into a private temporary folder, whose setup.exe then runs
// with this program's command line; its exit code is this program's.
#include "onefile/one_file_setup.h"
#include "run_program.h"
#include "unpack_window.h"
#include "win32_file_system.h"
#include "win32_message_boxes.h"
#include "win32_one_file_machine.h"
#include "win32_system.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  return hx::win32::RunProgram([arguments] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    hx::win32::SetApplicationTitle("Setup");
    hx::win32::Win32FileSystem files;
    hx::win32::Win32System system;
    hx::win32::Win32MessageBoxes boxes;
    hx::win32::Win32OneFileMachine machine;
    hx::apps::UnpackWindow window;
    const hx::onefile::OneFileServices services{files, system, boxes, machine, window};
    // The command line after the program's name, as it was typed: setup
    // reads its quotes itself.
    return hx::onefile::RunOneFileSetup(services, arguments ? arguments : "");
  });
}
