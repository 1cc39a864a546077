#pragma once
// Natives of the script library that read their arguments from the interpreter themselves:
// the waits, String.split and replaceAll, the Array members that take any count, the text
// file reader and writer, the ini file and ShellExecute.
#include <cstdint>
#include <string>

#include "script/operand_data.h"
#include "script/script_containers.h"

class Interpreter;

// System.wait / waitFrame / waitKey, also the globals wait, waitFrame, waitKey.
int scriptWait(Interpreter& vm);
int scriptWaitFrame(Interpreter& vm);
int scriptWaitKey(Interpreter& vm);

int scriptSplit(SCString& self, Interpreter& vm);
int scriptReplaceAll(SCString& self, Interpreter& vm);

int scriptArrayConstructor(Array<OperandData>& self, Interpreter& vm);
int scriptArraySplice(Array<OperandData>& self, Interpreter& vm);
int scriptArrayConcat(Array<OperandData>& self, Interpreter& vm);
int scriptArrayIndexOf(Array<OperandData>& self, Interpreter& vm);

// File: reading and writing text files inside the project folder.
std::u16string scriptReadText(std::u16string path);
int scriptWriteText(Interpreter& vm);

// IniFile, on the program's ini file.
struct ScriptIniFile {};
std::u16string scriptIniRead(std::u16string section, std::u16string key);
void scriptIniWrite(std::u16string section, std::u16string key, std::u16string value);
void scriptIniEraseKey(std::u16string section, std::u16string key);
void scriptIniEraseSection(std::u16string section);

// WinAPI.ShellExecute: only a file inside the project folder or an http(s) address is opened.
int32_t scriptShellExecute(std::u16string file, std::u16string parameters);
