// The Web IDL ECMAScript binding's rules, checked for every row of the table
// in test/idl-table.js. The same function runs in Node and, serialised, in a
// browser page: it uses nothing from outside itself.
//
// world: { classes, instances, table }. classes maps each interface name (and
// Event, EventTarget) to its interface object; instances maps each interface
// name to an object of it, made as a page or host gets one. Returns one entry
// per check: { check, ok, detail }.
export async function checkInterfaces(world) {
  const { classes, instances, table } = world;
  const results = [];
  const record = (check, ok, detail = '') => results.push({ check, ok: Boolean(ok), detail });
  const attempt = (check, body) => {
    try {
      const outcome = body();
      if (outcome === true) record(check, true);
      else record(check, false, typeof outcome === 'string' ? outcome : 'not as defined');
    } catch (error) {
      record(check, false, `threw ${error && error.name}: ${error && error.message}`);
    }
  };
  const describe = (value) => {
    try {
      return typeof value === 'function' ? `function ${value.name}` : JSON.stringify(value);
    } catch {
      return String(value);
    }
  };
  const throwsType = (body) => {
    try {
      body();
    } catch (error) {
      return error instanceof TypeError ? true : `threw ${error && error.name}, not TypeError`;
    }
    return 'did not throw';
  };
  const rejectsType = async (body) => {
    let promise;
    try {
      promise = body();
    } catch (error) {
      return `threw ${error && error.name} instead of returning a rejected promise`;
    }
    if (!(promise instanceof Promise)) return 'did not return a promise';
    try {
      await promise;
    } catch (error) {
      return error instanceof TypeError ? true : `rejected with ${error && error.name}, not TypeError`;
    }
    return 'resolved';
  };
  const attemptAsync = async (check, body) => {
    try {
      const outcome = await body();
      if (outcome === true) record(check, true);
      else record(check, false, typeof outcome === 'string' ? outcome : 'not as defined');
    } catch (error) {
      record(check, false, `threw ${error && error.name}: ${error && error.message}`);
    }
  };
  const hasFlags = (descriptor, flags) =>
    Object.entries(flags).every(([flag, value]) => descriptor[flag] === value)
      ? true
      : `descriptor ${describe({
          writable: descriptor.writable,
          enumerable: descriptor.enumerable,
          configurable: descriptor.configurable,
        })}, expected ${describe(flags)}`;
  const own = (object, key) => Object.getOwnPropertyDescriptor(object, key);

  for (const row of table) {
    const { name } = row;
    const Interface = classes[name];
    if (typeof Interface !== 'function') {
      record(`${name}: interface object`, false, 'missing');
      continue;
    }
    record(`${name}: interface object`, true);
    const Parent = row.parent ? classes[row.parent] : null;
    const required = row.constructor ? row.constructor.filter(([, needed]) => needed).length : 0;
    const proto = Interface.prototype;
    const instance = instances[name];

    attempt(`${name}: name`, () => {
      const descriptor = own(Interface, 'name');
      if (!descriptor || descriptor.value !== name) return `name is ${describe(descriptor?.value)}`;
      return hasFlags(descriptor, { writable: false, enumerable: false, configurable: true });
    });
    attempt(`${name}: length`, () => {
      const descriptor = own(Interface, 'length');
      if (!descriptor || descriptor.value !== required) {
        return `length is ${describe(descriptor?.value)}, expected ${required}`;
      }
      return hasFlags(descriptor, { writable: false, enumerable: false, configurable: true });
    });
    attempt(`${name}: the interface object inherits from ${row.parent ?? 'Function.prototype'}`, () =>
      Object.getPrototypeOf(Interface) === (Parent ?? Function.prototype),
    );
    attempt(`${name}: prototype property`, () =>
      hasFlags(own(Interface, 'prototype'), { writable: false, enumerable: false, configurable: false }),
    );
    attempt(`${name}: the prototype inherits from ${row.parent ? `${row.parent}.prototype` : 'Object.prototype'}`, () => {
      const parentProto = Object.getPrototypeOf(proto);
      if (parentProto === (Parent ? Parent.prototype : Object.prototype)) return true;
      return `inherits from ${parentProto?.constructor?.name}.prototype`;
    });
    attempt(`${name}: prototype.constructor`, () => {
      const descriptor = own(proto, 'constructor');
      if (!descriptor || descriptor.value !== Interface) return 'not the interface object';
      return hasFlags(descriptor, { writable: true, enumerable: false, configurable: true });
    });
    attempt(`${name}: @@toStringTag`, () => {
      const descriptor = own(proto, Symbol.toStringTag);
      if (!descriptor || descriptor.value !== name) return `is ${describe(descriptor?.value)}`;
      return hasFlags(descriptor, { writable: false, enumerable: false, configurable: true });
    });
    if (row.constructor === null) {
      attempt(`${name}: no constructor (new throws TypeError)`, () => throwsType(() => new Interface()));
      attempt(`${name}: no constructor (a call throws TypeError)`, () => throwsType(() => Interface()));
    } else {
      attempt(`${name}: a call without new throws TypeError`, () => throwsType(() => Interface('a', {})));
      if (required > 0) {
        attempt(`${name}: fewer than ${required} arguments throw TypeError`, () =>
          throwsType(() => new Interface(...['a', {}].slice(0, required - 1))),
        );
      }
    }
    attempt(`${name}: an instance`, () => {
      if (!instance) return 'no instance';
      if (Object.getPrototypeOf(instance) !== proto) return 'its prototype is not the interface prototype';
      const tag = Object.prototype.toString.call(instance);
      return tag === `[object ${name}]` ? true : `Object.prototype.toString gives ${tag}`;
    });

    if (row.indexed) {
      attempt(`${name}: @@iterator is Array.prototype.values`, () => {
        const descriptor = own(proto, Symbol.iterator);
        if (!descriptor || descriptor.value !== Array.prototype.values) return 'not Array.prototype.values';
        return hasFlags(descriptor, { writable: true, enumerable: false, configurable: true });
      });
      attempt(`${name}: indexed properties`, () => {
        if (!instance || !(instance.length > 0)) return 'no instance with items';
        const descriptor = own(instance, '0');
        if (!descriptor || descriptor.value !== instance.item(0)) return 'instance[0] is not item(0)';
        if (descriptor.enumerable !== true || descriptor.writable !== false || 'get' in descriptor) {
          return `descriptor of 0: ${describe(descriptor)}`;
        }
        if (instance[instance.length] !== undefined) return 'an index past the end has a value';
        const items = [...instance];
        return items.length === instance.length && items[0] === instance[0] ? true : 'iteration differs';
      });
    }

    if (row.dictionary) {
      const dictionary = row.dictionary;
      const valid = Object.fromEntries(
        Object.entries(dictionary.valid).map(([key, value]) => [key, instances[value] ?? value]),
      );
      attempt(`${name}: a valid ${dictionary.name} is taken`, () => new Interface('a', valid) instanceof Interface);
      for (const member of dictionary.required) {
        attempt(`${name}: ${dictionary.name} without its required ${member} throws TypeError`, () => {
          const partial = { ...valid };
          delete partial[member];
          return throwsType(() => new Interface('a', partial));
        });
      }
      for (const [member, values] of Object.entries(dictionary.enums)) {
        attempt(`${name}: ${dictionary.name}.${member} outside its enumeration throws TypeError`, () =>
          throwsType(() => new Interface('a', { ...valid, [member]: `${values[0]}-not-a-value` })),
        );
        attempt(`${name}: ${dictionary.name}.${member} takes each value of its enumeration`, () =>
          values.every((value) => new Interface('a', { ...valid, [member]: value })[member] === value),
        );
      }
      for (const [member, value] of Object.entries(dictionary.defaults ?? {})) {
        attempt(`${name}: ${dictionary.name}.${member} defaults to ${describe(value)}`, () => {
          const got = new Interface('a', valid)[member];
          return got === value ? true : `got ${describe(got)}`;
        });
      }
    }

    for (const member of row.members) {
      const label = `${name}.${member.name}`;
      const target = member.static ? Interface : proto;
      if (member.kind === 'attribute') {
        attempt(`${label}: an enumerable accessor on the prototype`, () => {
          const descriptor = own(target, member.name);
          if (!descriptor) return 'not on the prototype';
          if (typeof descriptor.get !== 'function') return 'not an accessor';
          if (member.readonly && descriptor.set !== undefined) return 'has a setter';
          if (!member.readonly && typeof descriptor.set !== 'function') return 'has no setter';
          return hasFlags(descriptor, { enumerable: true, configurable: true });
        });
        attempt(`${label}: accessor names and lengths`, () => {
          const descriptor = own(target, member.name);
          if (!descriptor || typeof descriptor.get !== 'function') return 'no getter';
          const { get, set } = descriptor;
          if (get.name !== `get ${member.name}` || get.length !== 0) return `getter "${get.name}"/${get.length}`;
          if (set && (set.name !== `set ${member.name}` || set.length !== 1)) {
            return `setter "${set.name}"/${set.length}`;
          }
          return true;
        });
        attempt(`${label}: the getter refuses another object`, () => {
          const descriptor = own(target, member.name);
          if (!descriptor || typeof descriptor.get !== 'function') return 'no getter';
          return throwsType(() => descriptor.get.call({}));
        });
        if (!member.static) {
          attempt(`${label}: inherited, not an own property of an instance`, () => {
            if (!instance) return 'no instance';
            if (Object.prototype.hasOwnProperty.call(instance, member.name)) return 'an own property';
            return member.name in instance;
          });
        }
        if (!member.readonly && instance) {
          attempt(`${label}: the setter converts as a ${member.type}`, () =>
            conversion(member.type, instance, member.name),
          );
        }
      } else {
        const required = member.args.filter(([, needed]) => needed).length;
        attempt(`${label}: an enumerable method on the ${member.static ? 'interface object' : 'prototype'}`, () => {
          const descriptor = own(target, member.name);
          if (!descriptor) return 'missing';
          if (typeof descriptor.value !== 'function') return 'not a method';
          return hasFlags(descriptor, { writable: true, enumerable: true, configurable: true });
        });
        attempt(`${label}: name and length`, () => {
          const method = own(target, member.name)?.value;
          if (typeof method !== 'function') return 'missing';
          return method.name === member.name && method.length === required
            ? true
            : `"${method.name}"/${method.length}, expected ${required}`;
        });
        if (!member.static) {
          attempt(`${label}: inherited, not an own property of an instance`, () => {
            if (!instance) return 'no instance';
            if (Object.prototype.hasOwnProperty.call(instance, member.name)) return 'an own property';
            return member.name in instance;
          });
          attempt(`${label}: refuses another object as this`, () => {
            const method = own(target, member.name)?.value;
            if (typeof method !== 'function') return 'missing';
            return throwsType(() => method.call({}, ...member.args.map(() => 0)));
          });
        }
        if (required > 0) {
          const call = () => own(target, member.name).value.call(member.static ? Interface : instance);
          if (member.promise) {
            await attemptAsync(`${label}: no argument gives a promise rejected with TypeError`, () =>
              rejectsType(call),
            );
          } else {
            attempt(`${label}: no argument throws TypeError`, () => {
              if (!instance && !member.static) return 'no instance';
              return throwsType(call);
            });
          }
        }
        if (member.dictionary) {
          const dictionary = member.dictionary;
          const method = (...args) => own(target, member.name).value.apply(Interface, args);
          await attemptAsync(`${label}: a ${dictionary.name} that is not an object is refused`, () =>
            rejectsType(() => method(5)),
          );
          for (const needed of dictionary.required) {
            await attemptAsync(`${label}: ${dictionary.name} without its required ${needed} is refused`, () => {
              const partial = { ...dictionary.valid };
              delete partial[needed];
              return rejectsType(() => method(partial));
            });
          }
          for (const [key, values] of Object.entries(dictionary.enums)) {
            await attemptAsync(`${label}: ${dictionary.name}.${key} outside its enumeration is refused`, () =>
              rejectsType(() => method({ ...dictionary.valid, [key]: `${values[0]}-not-a-value` })),
            );
          }
        }
      }
    }
  }
  return results;

  // Setting an attribute converts the value as its type does in the binding;
  // the attribute is left as it was found.
  function conversion(type, object, key) {
    const before = object[key];
    try {
      const set = (value) => {
        object[key] = value;
        return object[key];
      };
      if (type === 'DOMString') {
        if (set(42) !== '42') return 'a number is not made a string';
        return throwsType(() => set(Symbol('s')));
      }
      if (type === 'boolean') {
        return set('x') === true && set(0) === false ? true : 'not ToBoolean';
      }
      if (type === 'unsigned long') {
        if (set(-1) !== 4294967295) return `-1 gives ${object[key]}`;
        if (set('7') !== 7) return '"7" does not give 7';
        return throwsType(() => set(1n));
      }
      if (type === 'float') {
        if (set(0.1) !== Math.fround(0.1)) return '0.1 is not rounded to a float';
        const nan = throwsType(() => set(NaN));
        return nan === true ? throwsType(() => set(Infinity)) : `NaN: ${nan}`;
      }
      if (type === 'EventHandler') {
        const handler = () => {};
        if (set(handler) !== handler) return 'a function is not kept';
        const callable = {};
        if (set(callable) !== callable) return 'an object is not kept';
        return set(5) === null ? true : 'a number does not give null';
      }
      if (type === 'SpeechGrammarList') {
        const list = new classes.SpeechGrammarList();
        if (set(list) !== list) return 'a list is not kept';
        return throwsType(() => set({}));
      }
      if (type === 'ObservableArray<SpeechRecognitionPhrase>') {
        const array = object[key];
        if (!Array.isArray(array)) return 'not an array';
        const phrase = new classes.SpeechRecognitionPhrase('azure', 5);
        if (set([phrase]) !== array) return 'setting makes another array';
        if (array.length !== 1 || array[0] !== phrase) return 'setting does not replace the items';
        const refusals = [() => set([{}]), () => array.push({}), () => set(5)].map(throwsType);
        const refused = refusals.find((outcome) => outcome !== true);
        if (refused) return `a value that is not a phrase: ${refused}`;
        array.push(phrase);
        return array.length === 2 ? true : 'push does not add';
      }
      return `no check for ${type}`;
    } finally {
      try {
        if (type === 'ObservableArray<SpeechRecognitionPhrase>') object[key] = [];
        else object[key] = before;
      } catch {
        // Left as it is.
      }
    }
  }
}
