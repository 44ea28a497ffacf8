// Our own declarations of the Speech framework APIs that src/platform/macos uses, written from
// Apple's public documentation for the Linux syntax check only (scripts/check-macos-sources). On a
// Mac the real SDK replaces them.
#pragma once

#import <AVFoundation/AVFoundation.h>
#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

// The enumerators number themselves from 0 to 3 in this order, so Denied is 1 and Authorized is 3;
// reordering them would change the values that code compiled against this header sees.
typedef enum SFSpeechRecognizerAuthorizationStatus : NSInteger {
  SFSpeechRecognizerAuthorizationStatusNotDetermined,
  SFSpeechRecognizerAuthorizationStatusDenied,
  SFSpeechRecognizerAuthorizationStatusRestricted,
  SFSpeechRecognizerAuthorizationStatusAuthorized,
} SFSpeechRecognizerAuthorizationStatus;

VORNIC_SDK_MACOS(10.15)
@interface SFTranscriptionSegment : NSObject <NSCopying>
@property(nonatomic, readonly) NSTimeInterval timestamp;
// In seconds, like timestamp, which counts from the start of the audio: a segment at 1.5 with a
// duration of 0.4 ends at 1.9.
@property(nonatomic, readonly) NSTimeInterval duration;
@end

VORNIC_SDK_MACOS(10.15)
@interface SFTranscription : NSObject <NSCopying>
@property(nonatomic, readonly, copy) NSString* formattedString;
@property(nonatomic, readonly, copy) NSArray<SFTranscriptionSegment*>* segments;
@end

VORNIC_SDK_MACOS(11.3)
@interface SFSpeechRecognitionMetadata : NSObject <NSCopying>
@end

VORNIC_SDK_MACOS(10.15)
@interface SFSpeechRecognitionResult : NSObject <NSCopying>
@property(nonatomic, readonly, copy) SFTranscription* bestTranscription;
// The getter is named isFinal, so a message send must use that name, while dot syntax also takes
// final. With partial results on, results that are not final can come before the final one.
@property(nonatomic, readonly, getter=isFinal) BOOL final;
// nullable overrides the assume_nonnull region around it, so a caller has to allow for nil here.
@property(nonatomic, nullable, readonly)
    SFSpeechRecognitionMetadata* speechRecognitionMetadata VORNIC_SDK_MACOS(11.0);
@end

VORNIC_SDK_MACOS(10.15)
@interface SFSpeechRecognitionTask : NSObject
- (void)cancel;
@end

VORNIC_SDK_MACOS(10.15)
@interface SFSpeechRecognitionRequest : NSObject
@property(nonatomic) BOOL shouldReportPartialResults;
// Takes effect only where the recogniser's supportsOnDeviceRecognition is YES, so that property
// has to be looked at first.
@property(nonatomic) BOOL requiresOnDeviceRecognition VORNIC_SDK_MACOS(10.15);
// Declared from the macOS 13 SDK on: code built with an older SDK must not name it at all.
#if __MAC_OS_X_VERSION_MAX_ALLOWED >= 130000
@property(nonatomic) BOOL addsPunctuation VORNIC_SDK_MACOS(13.0);
#endif
@end

VORNIC_SDK_MACOS(10.15)
@interface SFSpeechAudioBufferRecognitionRequest : SFSpeechRecognitionRequest
- (void)appendAudioPCMBuffer:(AVAudioPCMBuffer*)audioPCMBuffer;
- (void)endAudio;
@end

VORNIC_SDK_MACOS(10.15)
@interface SFSpeechRecognizer : NSObject
+ (NSSet<NSLocale*>*)supportedLocales;
+ (SFSpeechRecognizerAuthorizationStatus)authorizationStatus;
+ (void)requestAuthorization:(void (^)(SFSpeechRecognizerAuthorizationStatus status))handler;
- (nullable instancetype)initWithLocale:(NSLocale*)locale;
// Can change during a recogniser's life, so an earlier YES does not hold for a later task.
@property(nonatomic, readonly, getter=isAvailable) BOOL available;
@property(nonatomic) BOOL supportsOnDeviceRecognition VORNIC_SDK_MACOS(10.15);
- (SFSpeechRecognitionTask*)recognitionTaskWithRequest:(SFSpeechRecognitionRequest*)request
                                         resultHandler:
                                             (void (^)(SFSpeechRecognitionResult* _Nullable result,
                                                       NSError* _Nullable error))resultHandler;
@end

#pragma clang assume_nonnull end
