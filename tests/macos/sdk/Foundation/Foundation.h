// Our own declarations of the Foundation classes that src/platform/macos uses, written from
// Apple's public documentation for the Linux syntax check only (scripts/check-macos-sources). On a
// Mac the real SDK replaces them.
#pragma once

#import <objc/NSObject.h>

typedef double NSTimeInterval;

#pragma clang assume_nonnull begin

// A dictionary copies its keys, which is why setObject:forKey: below asks for a key that conforms
// to this.
@protocol NSCopying
- (id)copyWithZone:(nullable NSZone*)zone;
@end

typedef struct {
  // Zero on the first call of a loop; after that the collection keeps its own position here.
  unsigned long state;
  // Points at the current batch, either in the caller's buffer or in the collection's own storage.
  // The objects are not retained, so the collection has to keep them alive.
  id __unsafe_unretained _Nullable* _Nullable itemsPtr;
  // The loop compares the value behind this pointer between steps and raises when it changes,
  // which catches a collection altered while it is enumerated.
  unsigned long* _Nullable mutationsPtr;
  unsigned long extra[5];
} NSFastEnumerationState;

// What a for-in loop compiles to: it calls this for one batch after another until a count of 0
// ends it.
@protocol NSFastEnumeration
- (NSUInteger)countByEnumeratingWithState:(NSFastEnumerationState*)state
                                  objects:(id __unsafe_unretained _Nullable[_Nonnull])buffer
                                    count:(NSUInteger)len;
@end

// NSString

typedef NSUInteger NSStringEncoding;
enum : NSStringEncoding { NSUTF8StringEncoding = 4 };

@interface NSString : NSObject <NSCopying>
- (nullable instancetype)initWithBytes:(const void*)bytes
                                length:(NSUInteger)len
                              encoding:(NSStringEncoding)encoding;
// The characters belong to the string and go with it. The attribute makes ARC extend the string's
// life, so that the pointer does not dangle right after the string's last use.
@property(nullable, readonly) const char* UTF8String __attribute__((objc_returns_inner_pointer));
@end

// Collections

@interface NSArray<__covariant ObjectType> : NSObject <NSCopying, NSFastEnumeration>
@property(readonly) NSUInteger count;
@end

@interface NSSet<__covariant ObjectType> : NSObject <NSCopying, NSFastEnumeration>
@property(readonly) NSUInteger count;
@end

@interface NSDictionary<__covariant KeyType, __covariant ObjectType> : NSObject <NSCopying>
@end

@interface NSMutableDictionary<KeyType, ObjectType> : NSDictionary <KeyType, ObjectType>
- (instancetype)initWithCapacity:(NSUInteger)numItems;
- (void)setObject:(ObjectType)anObject forKey:(KeyType<NSCopying>)aKey;
@end

// NSData

@interface NSData : NSObject <NSCopying>
+ (instancetype)dataWithBytes:(nullable const void*)bytes length:(NSUInteger)length;
@property(readonly) NSUInteger length;
// Not zero-terminated: read no more than length bytes. The attribute serves the same end as on
// UTF8String.
@property(readonly) const void* bytes __attribute__((objc_returns_inner_pointer));
@end

// NSError

typedef NSString* NSErrorDomain;

// A code has meaning only within its domain, so the two have to be kept together.
@interface NSError : NSObject <NSCopying>
@property(readonly, copy) NSErrorDomain domain;
@property(readonly) NSInteger code;
@end

// NSException: what the frameworks raise where they cannot return an error.

@interface NSException : NSObject <NSCopying>
@end

// NSLocale

@interface NSLocale : NSObject <NSCopying>
@property(class, readonly, copy) NSLocale* currentLocale;
@property(readonly, copy) NSString* localeIdentifier VORNIC_SDK_MACOS(10.12);
@end

// NSJSONSerialization

typedef NSUInteger NSJSONWritingOptions;

// An object that JSON cannot express raises an exception rather than filling in the error, so a
// caller cannot rely on the nil result alone.
@interface NSJSONSerialization : NSObject
+ (nullable NSData*)dataWithJSONObject:(id)obj
                               options:(NSJSONWritingOptions)opt
                                 error:(NSError**)error;
@end

// NSFileHandle

@interface NSFileHandle : NSObject
@property(class, readonly, strong) NSFileHandle* fileHandleWithStandardError;
- (BOOL)writeData:(NSData*)data error:(out NSError**)error VORNIC_SDK_MACOS(10.15);
@end

// NSProcessInfo

typedef struct {
  NSInteger majorVersion;
  NSInteger minorVersion;
  NSInteger patchVersion;
} NSOperatingSystemVersion;

// Compares major, then minor, then patch: on 14.2.0 a question for 14.0.0 gives YES and one for
// 14.3.0 gives NO.
@interface NSProcessInfo : NSObject
@property(class, readonly, strong) NSProcessInfo* processInfo;
- (BOOL)isOperatingSystemAtLeastVersion:(NSOperatingSystemVersion)version VORNIC_SDK_MACOS(10.10);
@end

// Notifications

typedef NSString* NSNotificationName;

@interface NSNotification : NSObject <NSCopying>
@end

@interface NSOperationQueue : NSObject
@property(class, readonly, strong) NSOperationQueue* mainQueue VORNIC_SDK_MACOS(10.6);
@end

@interface NSNotificationCenter : NSObject
@property(class, readonly, strong) NSNotificationCenter* defaultCenter;
- (id<NSObject>)addObserverForName:(nullable NSNotificationName)name
                            object:(nullable id)obj
                             queue:(nullable NSOperationQueue*)queue
                        usingBlock:(void (^)(NSNotification* notification))block
    VORNIC_SDK_MACOS(10.6);
- (void)removeObserver:(id)observer;
// Removal takes the object that addObserverForName returned, so the caller has to keep it. Until
// then the center holds the block and whatever it captures. With a nil queue the block runs on the
// posting thread.
@end

// NSThread

@interface NSThread : NSObject
+ (void)detachNewThreadWithBlock:(void (^)(void))block VORNIC_SDK_MACOS(10.12);
@property(class, readonly) BOOL isMainThread;
@end

#pragma clang assume_nonnull end
