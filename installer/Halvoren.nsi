; The Windows installer of Halvoren. tools/make-installer builds it from the installed
; layout (build/dist) with:
;   VERSION, PUBLISHER  from cmake/version.cmake
;   DIST                the folder whose files are installed
;   GENERATED           the folder holding files.nsh and unfiles.nsh, the install and
;                       removal commands for exactly the files of DIST
;   ICON                the program's icon (made by the Windows build)
;   WELCOME             the 164 x 314 picture of the welcome and finish pages
;   OUTFILE             the installer to write
; It installs for all users into Program Files, adds a Start-menu shortcut and an entry in
; the list of installed programs. The uninstaller removes what was installed and nothing
; else: the user's macros, backups and settings live in the user's own folders.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

!define PRODUCT "Halvoren"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SETTINGS_KEY "Software\${PRODUCT}"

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

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "$(NEEDS_64BIT)" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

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

Section "Halvoren" SecProgram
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
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  Call un.WaitForProgramToClose
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  ; Only the files this version installed; a folder goes only when it is empty, so
  ; anything a user put there stays.
  !include "${GENERATED}\unfiles.nsh"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${SETTINGS_KEY}"
  ; The program's start with Windows (its own option) would name a program no longer there.
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Halvoren"
SectionEnd
