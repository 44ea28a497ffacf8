// Our own declarations of the Apple APIs that src/platform/macos uses, written from Apple's public
// documentation for the Linux syntax check only (scripts/check-macos-sources). They cover exactly
// what the backend calls, with the documented signatures and nullability; on a Mac the real SDK
// replaces them and the build never sees this folder.
//
// The root class and the basic types of the Objective-C runtime.
#pragma once

#include <Availability.h>

typedef long NSInteger;
typedef unsigned long NSUInteger;

// bool on Apple silicon, signed char on Intel Macs, as the SDK has it; scripts/check-macos-sources
// compiles for both, so code that holds only for one of them fails there.
#if defined(__aarch64__)
typedef bool BOOL;
#else
typedef signed char BOOL;
#endif
#define YES __objc_yes
#define NO __objc_no

#ifndef nil
#define nil nullptr
#endif

// Availability as the SDK marks it, so that a call of a newer API reads the same here.
#define VORNIC_SDK_MACOS(version) __attribute__((availability(macos, introduced = version)))

typedef struct _NSZone NSZone;

#pragma clang assume_nonnull begin

@protocol NSObject
- (BOOL)isEqual:(nullable id)object;
@end

__attribute__((objc_root_class))
@interface NSObject<NSObject>
+ (instancetype)alloc;
+ (instancetype)new;
- (instancetype)init;
@end

#pragma clang assume_nonnull end
