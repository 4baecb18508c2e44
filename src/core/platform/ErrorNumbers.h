#pragma once
// The run-time error numbers the program's messages show, one table for every
// module (the classic run-time numbering its messages were designed around).
namespace mirax::errnum {

constexpr int BadArgument = 5;
constexpr int OutOfMemory = 7;
constexpr int InternalError = 51;
constexpr int FileNotFound = 53;
constexpr int DeviceIO = 57;
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int ObjectNotSet = 91;
constexpr int InvalidProperty = 380;
constexpr int LibraryCall = 453;
constexpr int InvalidPicture = 481;

} // namespace mirax::errnum
