; The Windows installer of Halvoren. tools/make-installer builds it from the installed
; layout (build/dist) with:
;   VERSION, PUBLISHER  from cmake/version.cmake
;   DIST                the folder whose files are installed
;   GENERATED           the folder holding files.nsh and unfiles.nsh, the install and
;                       removal commands for exactly the files of DIST, and
;                       demo_files.nsh and demo_unfiles.nsh, the same for the demo devices
;   ICON                the program's icon (made by the Windows build)
;   WELCOME             the 164 x 314 picture of the welcome and finish pages
;   OUTFILE             the installer to write
; It installs for all users into Program Files, adds a Start-menu shortcut and an entry in
; the list of installed programs. The uninstaller removes what was installed and nothing
; else: the user's macros, backups and settings live in the user's own folders.
;
; The demo devices (the device emulator under the device libraries' names, with its own
; factory files) are an optional component, off unless the user ticks it or a silent
; install is given /DEMO: beside a real mouse they would stand in for its library. Whether
; they were installed is kept in the registry, so an update without them and the
; uninstaller remove them, and never a device library the user put there: each demo file's
; time as installed is recorded (demo-files.ini), and a file is removed only while it still
; has that time, so a library or factory file the user copied over it stays.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "x64.nsh"

!define PRODUCT "Halvoren"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SETTINGS_KEY "Software\${PRODUCT}"
!define DEMO_RECORD "$INSTDIR\demo-files.ini"

; demo_files.nsh records each demo file it installs; demo_unfiles.nsh removes one only
; while it is still the file installed (an install from before the record removes all).
!macro RememberDemoFile FILE
  GetFileTime "$INSTDIR\${FILE}" $R0 $R1
  WriteINIStr "${DEMO_RECORD}" "files" "${FILE}" "$R0 $R1"
!macroend
!macro RemoveDemoFile FILE
  ${If} ${FileExists} "${DEMO_RECORD}"
    ClearErrors
    ReadINIStr $R2 "${DEMO_RECORD}" "files" "${FILE}"
    GetFileTime "$INSTDIR\${FILE}" $R0 $R1
    ${IfNot} ${Errors}
    ${AndIf} $R2 == "$R0 $R1"
      Delete "$INSTDIR\${FILE}"
    ${EndIf}
  ${Else}
    Delete "$INSTDIR\${FILE}"
  ${EndIf}
!macroend

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${SETTINGS_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_ABORTWARNING
; The language chosen on the first page is kept for the uninstaller.
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "${SETTINGS_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"
!define MUI_LANGDLL_ALLLANGUAGES

!define MUI_FINISHPAGE_RUN "$INSTDIR\Halvoren.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The program's three languages.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_RESERVEFILE_LANGDLL

LangString SHORTCUT_COMMENT ${LANG_ENGLISH} "Set up your Halvoren mice and keyboard"
LangString SHORTCUT_COMMENT ${LANG_FRENCH} "Configurer vos souris et votre clavier Halvoren"
LangString SHORTCUT_COMMENT ${LANG_SIMPCHINESE} "设置您的 Halvoren 鼠标和键盘"
LangString NEEDS_64BIT ${LANG_ENGLISH} "Halvoren needs a 64-bit Windows. The 32-bit build is available as a zip file."
LangString NEEDS_64BIT ${LANG_FRENCH} "Halvoren nécessite un Windows 64 bits. La version 32 bits est disponible sous forme de fichier zip."
LangString NEEDS_64BIT ${LANG_SIMPCHINESE} "Halvoren 需要 64 位 Windows。32 位版本以 zip 文件提供。"
LangString STILL_RUNNING ${LANG_ENGLISH} "Halvoren is running. Close it, then choose Retry."
LangString STILL_RUNNING ${LANG_FRENCH} "Halvoren est en cours d'exécution. Fermez-le, puis choisissez Réessayer."
LangString STILL_RUNNING ${LANG_SIMPCHINESE} "Halvoren 正在运行。请关闭它，然后选择“重试”。"
LangString PROGRAM_SECTION ${LANG_ENGLISH} "Halvoren"
LangString PROGRAM_SECTION ${LANG_FRENCH} "Halvoren"
LangString PROGRAM_SECTION ${LANG_SIMPCHINESE} "Halvoren"
LangString PROGRAM_TEXT ${LANG_ENGLISH} "The program. It reaches your mice and keyboard through the device maker's libraries."
LangString PROGRAM_TEXT ${LANG_FRENCH} "Le programme. Il accède à vos souris et à votre clavier par les bibliothèques du fabricant."
LangString PROGRAM_TEXT ${LANG_SIMPCHINESE} "程序本身。它通过设备制造商的库访问您的鼠标和键盘。"
LangString DEMO_SECTION ${LANG_ENGLISH} "Demo devices"
LangString DEMO_SECTION ${LANG_FRENCH} "Appareils de démo"
LangString DEMO_SECTION ${LANG_SIMPCHINESE} "演示设备"
LangString DEMO_TEXT ${LANG_ENGLISH} "Demo devices: try Halvoren without the hardware. Emulated devices take the place of the device maker's libraries: do not choose this if you have a Halvoren mouse or keyboard."
LangString DEMO_TEXT ${LANG_FRENCH} "Appareils de démonstration : essayez Halvoren sans le matériel. Des appareils émulés remplacent les bibliothèques du fabricant : ne choisissez pas cette option si vous avez une souris ou un clavier Halvoren."
LangString DEMO_TEXT ${LANG_SIMPCHINESE} "演示设备：无需硬件即可试用 Halvoren。模拟设备将取代设备制造商的库：如果您有 Halvoren 鼠标或键盘，请不要选择此项。"

Function un.onInit
  SetRegView 64
  !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

; The program runs one instance, found by its main window's class; files in use could not
; be replaced or removed.
!macro WAIT_FOR_PROGRAM_TO_CLOSE prefix
  Function ${prefix}WaitForProgramToClose
    retry:
    FindWindow $0 "Halvoren"
    StrCmp $0 0 closed
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(STILL_RUNNING)" /SD IDCANCEL IDRETRY retry
    Abort
    closed:
  FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM_TO_CLOSE ""
!insertmacro WAIT_FOR_PROGRAM_TO_CLOSE "un."

Section "$(PROGRAM_SECTION)" SecProgram
  SectionIn RO
  Call WaitForProgramToClose
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !include "${GENERATED}\files.nsh"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\Halvoren.exe" "" \
    "$INSTDIR\Halvoren.exe" 0 SW_SHOWNORMAL "" "$(SHORTCUT_COMMENT)"

  WriteRegStr HKLM "${SETTINGS_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Halvoren.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "$(DEMO_SECTION)" SecDemo
  SetOutPath "$INSTDIR"
  !include "${GENERATED}\demo_files.nsh"
  WriteRegDWORD HKLM "${SETTINGS_KEY}" "DemoDevices" 1
SectionEnd

; Demo devices an earlier install put here go when this one does not take them.
Section "-RemoveOldDemo"
  ${IfNot} ${SectionIsSelected} ${SecDemo}
    ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "DemoDevices"
    ${If} $0 == 1
      !include "${GENERATED}\demo_unfiles.nsh"
      DeleteRegValue HKLM "${SETTINGS_KEY}" "DemoDevices"
    ${EndIf}
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "$(PROGRAM_TEXT)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDemo} "$(DEMO_TEXT)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "$(NEEDS_64BIT)" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ; The demo devices are offered ticked when the install being updated had them; a silent
  ; install takes them only when given /DEMO.
  ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "DemoDevices"
  ${If} $0 == 1
  ${AndIfNot} ${Silent}
    !insertmacro SelectSection ${SecDemo}
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/DEMO" $2
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecDemo}
  ${EndIf}
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Section "Uninstall"
  Call un.WaitForProgramToClose
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  ; Only the files this version installed; a folder goes only when it is empty, so
  ; anything a user put there stays.
  !include "${GENERATED}\unfiles.nsh"
  ; The demo devices only when this program installed them: a device library the user
  ; copied here is theirs.
  ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "DemoDevices"
  ${If} $0 == 1
    !include "${GENERATED}\demo_unfiles.nsh"
  ${EndIf}
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${SETTINGS_KEY}"
  ; The program's start with Windows (its own option) would name a program no longer there.
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Halvoren"
SectionEnd
